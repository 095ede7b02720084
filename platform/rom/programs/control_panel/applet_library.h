// One applet library (".cpl") as the control panel holds it: loaded, its CPlApplet found and sent
// CPL_INIT; when it goes, CPL_STOP for each applet asked about and CPL_EXIT, then it is freed.
#pragma once

#include <ce/cpl.h>
#include <ce/modules.h>

#include <memory>
#include <string>
#include <vector>

namespace ctlpnl {

class AppletLibrary {
  public:
    // FILE loaded for WINDOW (the control panel's) and initialised; null with ERROR set to the
    // reason: the loader's error, ERROR_PROC_NOT_FOUND without CPlApplet, or ERROR_DLL_INIT_FAILED
    // when CPL_INIT refused.
    static std::unique_ptr<AppletLibrary> open(const std::u16string& file, HWND window, DWORD& error);
    ~AppletLibrary();
    AppletLibrary(const AppletLibrary&) = delete;
    AppletLibrary& operator=(const AppletLibrary&) = delete;

    // CPL_GETCOUNT's answer.
    int count() const { return count_; }
    // CPL_NEWINQUIRE for applet INDEX (below count()); false when the applet left the record
    // without its size.
    bool inquire(int index, NEWCPLINFO& info);
    // CPL_DBLCLK for applet INDEX, asked about before; the applet's answer (0: it ran).
    LONG run(int index, const NEWCPLINFO& info);

  private:
    AppletLibrary(HMODULE module, APPLET_PROC proc, HWND window)
        : module_(module), proc_(proc), window_(window) {}

    struct Asked {
        int index;
        LONG data;
    };
    HMODULE module_;
    APPLET_PROC proc_;
    HWND window_;
    int count_ = 0;
    std::vector<Asked> asked_; // the applets to stop at the end, in the order asked
};

} // namespace ctlpnl
