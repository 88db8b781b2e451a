// Runs the Khronos glTF validator on every .gltf and .glb file given (files or folders, searched
// recursively). Prints each file's counts and every message above "information"; exits 1 when
// any file has an error or a warning, or when no file was found.
// Usage: node validate.mjs PATH...

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const validator = require('gltf-validator');

// Paths are Buffers: a model folder named after a package keeps the package's bytes, which need
// not be UTF-8.
function join(folder, name) {
    return Buffer.concat([folder, Buffer.from('/'), name]);
}

function collect(target, files) {
    const stat = fs.statSync(target);
    if (stat.isDirectory()) {
        for (const entry of fs.readdirSync(target, { encoding: 'buffer' }).sort(Buffer.compare)) {
            collect(join(target, entry), files);
        }
    } else if (/\.(gltf|glb)$/i.test(target.toString('latin1'))) {
        files.push(target);
    }
}

async function validate(file) {
    const name = file.toString('latin1');
    const folder = file.subarray(0, file.lastIndexOf('/'));
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(name),
        maxIssues: 100,
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                const resource = join(folder, Buffer.from(decodeURIComponent(uri)));
                fs.readFile(resource, (error, data) => (error ? reject(error.toString())
                                                              : resolve(new Uint8Array(data))));
            }),
    });
    const issues = report.issues;
    console.log(`${name}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                `${issues.numInfos} infos, ${issues.numHints} hints`);
    for (const message of issues.messages) {
        if (message.severity <= 1) {
            console.log(`  ${message.code} ${message.pointer ?? ''}: ${message.message}`);
        }
    }
    return issues.numErrors === 0 && issues.numWarnings === 0;
}

const files = [];
for (const target of process.argv.slice(2)) {
    collect(Buffer.from(target), files);
}
if (files.length === 0) {
    console.log('no .gltf or .glb file found');
    process.exit(1);
}
let clean = true;
for (const file of files) {
    clean = (await validate(file)) && clean;
}
process.exit(clean ? 0 : 1);
