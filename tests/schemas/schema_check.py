"""The part the schema checks share: a schema beside this file, the faults of a document against
it, and its invalid sample, which must not pass."""

import json
import pathlib

import jsonschema

HERE = pathlib.Path(__file__).resolve().parent


class SchemaCheck:
    def __init__(self, name):
        """name: the schema's stem; NAME.schema.json and NAME.invalid.json lie beside this file."""
        self.name = name
        schema = json.loads((HERE / f"{name}.schema.json").read_text())
        jsonschema.Draft202012Validator.check_schema(schema)
        self.validator = jsonschema.Draft202012Validator(schema)

    def faults(self, label, document):
        """The number of places where document breaks the schema, each printed under label."""
        errors = list(self.validator.iter_errors(document))
        for error in errors:
            print(f"{label}: {error.json_path}: {error.message}")
        return len(errors)

    def invalid_sample_passes(self):
        """1 (a failure, printed) when the invalid sample passes the schema, else 0."""
        invalid = json.loads((HERE / f"{self.name}.invalid.json").read_text())
        if self.validator.is_valid(invalid):
            print(f"{self.name}.invalid.json passes the schema")
            return 1
        return 0
