// Writes two sample archives (a small one with sound, one of 100,000 empty recordings), indexes
// them, adds the accounts and starts melkrado serve on each; the state goes to the tests through
// MELKRADO_WEB_STATE. The returned function stops the services and removes the folder.
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { run, kAccounts } from './service.mjs';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the page's tests through ctest`);
  return value;
}

async function writeArchive(generator, binary, folder, options) {
  await run(generator, [...options, path.join(folder, 'tree')]);
  const database = path.join(folder, 'index.sqlite');
  const tree = path.join(folder, 'tree');
  await run(binary, ['index', '--path', tree, '--database', database]);
  for (const account of kAccounts)
    await run(binary, ['user', 'add', account.name, ...account.options, '--database', database], {
      input: `${account.password}\n`,
    });
  return { tree, database };
}

// Starts the service on a free loopback port; resolves with its address once it listens.
function serve(binary, archive) {
  const args = ['serve', '--listen', '127.0.0.1:0', '--path', archive.tree];
  const service = spawn(binary, [...args, '--database', archive.database], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error(`serve did not start: ${said}`)), 20_000);
    service.stderr.on('data', (chunk) => {
      said += chunk;
      const address = /http:\/\/127\.0\.0\.1:\d+/.exec(said);
      if (address) {
        clearTimeout(timer);
        resolve({ service, address: address[0] });
      }
    });
    service.on('exit', (code) => reject(new Error(`serve ended (${code}): ${said}`)));
  });
}

export default async function globalSetup() {
  const binary = required('MELKRADO_BINARY');
  const generator = required('MELKRADO_SAMPLEARCHIVE');
  const folder = await mkdtemp(path.join(os.tmpdir(), 'melkrado-web-'));
  const [small, big] = await Promise.all([
    writeArchive(generator, binary, path.join(folder, 'small'), [
      '--recordings=400',
      '--folders=8',
      '--seed=7',
    ]),
    writeArchive(generator, binary, path.join(folder, 'big'), [
      '--recordings=100000',
      '--folders=200',
      '--seed=11',
      '--content=empty',
    ]),
  ]);
  const services = await Promise.all([serve(binary, small), serve(binary, big)]);
  const state = {
    binary,
    small: { ...small, address: services[0].address },
    big: { ...big, address: services[1].address },
  };
  const statePath = path.join(folder, 'state.json');
  await writeFile(statePath, JSON.stringify(state));
  process.env.MELKRADO_WEB_STATE = statePath;
  return async () => {
    for (const { service } of services) service.kill('SIGTERM');
    await rm(folder, { recursive: true, force: true });
  };
}
