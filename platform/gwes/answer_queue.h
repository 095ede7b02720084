// What the host answers ahead of time for something the device asks a person (a message box, a
// menu), and the record of what was asked. A host mutex suffices: it is held only for a copy,
// never across a wait.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace gwes {

template <typename Answer, typename Record> class AnswerQueue {
  public:
    void push(Answer answer) {
        std::lock_guard g(lock_);
        queue_.push_back(std::move(answer));
    }
    // The oldest answer, taken off the queue; nothing when the queue is empty.
    std::optional<Answer> take() {
        std::lock_guard g(lock_);
        if (queue_.empty()) return std::nullopt;
        Answer answer = std::move(queue_.front());
        queue_.pop_front();
        return answer;
    }
    size_t pending() {
        std::lock_guard g(lock_);
        return queue_.size();
    }
    void clear() {
        std::lock_guard g(lock_);
        queue_.clear();
    }
    // Returns the record's number, by which change() finds it while it is kept.
    size_t record(Record record) {
        std::lock_guard g(lock_);
        shown_.push_back(std::move(record));
        return forgotten_ + shown_.size() - 1;
    }
    // Runs CHANGE on record NUMBER, unless the host forgot it meanwhile.
    template <typename Change> void change(size_t number, Change change) {
        std::lock_guard g(lock_);
        if (number >= forgotten_ && number - forgotten_ < shown_.size()) change(shown_[number - forgotten_]);
    }
    std::vector<Record> shown() {
        std::lock_guard g(lock_);
        return shown_;
    }
    void forget_shown() {
        std::lock_guard g(lock_);
        forgotten_ += shown_.size();
        shown_.clear();
    }

  private:
    std::mutex lock_;
    std::deque<Answer> queue_;
    std::vector<Record> shown_;
    size_t forgotten_ = 0; // records before the kept ones
};

} // namespace gwes
