#!/usr/bin/env python3
"""profile_schema.py SCHEMA PROFILE.json...: status 0 when each profile is valid against the JSON
Schema SCHEMA (draft 2020-12); else 1, saying where each is not."""
import json
import sys

import jsonschema


def main():
    schema = json.load(open(sys.argv[1]))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    wrong = []
    for path in sys.argv[2:]:
        for error in validator.iter_errors(json.load(open(path))):
            wrong.append("%s: %s: %s" % (path, "/".join(str(p) for p in error.absolute_path), error.message))
    if wrong:
        sys.exit("\n".join(wrong))


if __name__ == "__main__":
    main()
