#!/usr/bin/env python3
"""junit_check.py REPORT.xml NAME=OUTCOME ...: status 0 when REPORT parses as JUnit XML whose test
cases are exactly those NAMEs (a case's name up to its first space: the line, "6:"), in that order,
each with its OUTCOME: passed, failure, error or skipped, and the suite's counts agree; else 1,
saying what differs."""
import sys
import xml.etree.ElementTree as ET


def outcome(case):
    for kind in ("failure", "error", "skipped"):
        if case.find(kind) is not None:
            return kind
    return "passed"


def main():
    root = ET.parse(sys.argv[1]).getroot()
    suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
    cases = [case for suite in suites for case in suite.findall("testcase")]
    got = ["%s=%s" % (case.get("name").split(" ")[0], outcome(case)) for case in cases]
    wrong = []
    if got != sys.argv[2:]:
        wrong.append("cases %s, expected %s" % (got, sys.argv[2:]))
    for suite in suites:
        counts = {kind: sum(outcome(c) == kind for c in suite.findall("testcase"))
                  for kind in ("failure", "error", "skipped")}
        for kind, attribute in (("failure", "failures"), ("error", "errors"), ("skipped", "skipped")):
            if int(suite.get(attribute)) != counts[kind]:
                wrong.append("%s=%s, but %d cases" % (attribute, suite.get(attribute), counts[kind]))
        if int(suite.get("tests")) != len(suite.findall("testcase")):
            wrong.append("tests=%s" % suite.get("tests"))
    for case in cases:
        for kind in ("failure", "error"):
            element = case.find(kind)
            if element is not None and not element.get("message"):
                wrong.append("%s has a %s without a message" % (case.get("name"), kind))
    if wrong:
        sys.exit("\n".join(wrong))


if __name__ == "__main__":
    main()
