// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// node sbom.mjs FILE...: each FILE must be a valid CycloneDX 1.5 JSON
// document, as CycloneDX's own schemas (with their strict validator) say.
import { readFileSync } from 'node:fs';
import { Spec, Validation } from '@cyclonedx/cyclonedx-library';

const validator = new Validation.JsonStrictValidator(Spec.Version.v1dot5);
let failed = false;
for (const file of process.argv.slice(2)) {
  const errors = await validator.validate(readFileSync(file, 'utf8'));
  if (errors === null) {
    console.log(`${file}: valid CycloneDX 1.5`);
  } else {
    failed = true;
    console.error(`${file}: ${JSON.stringify(errors, null, 1)}`);
  }
}
process.exit(failed ? 1 : 0);
