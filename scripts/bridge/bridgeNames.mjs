// The bridge's names, listed once in config/bridge.json: host commands, stock-service operations
// (granted to the client's window or refused) and events. The host's header and the client's name
// types are made from it, so neither side can answer, grant, call or send a name the other does
// not know.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const NAMES_FILE = fileURLToPath(new URL('../../config/bridge.json', import.meta.url));
// KIVORA_BRIDGE_CLIENT_MODULE names another module to check (tests do).
export const CLIENT_MODULE =
  process.env.KIVORA_BRIDGE_CLIENT_MODULE ??
  fileURLToPath(new URL('../../client/core/host/bridgeNames.ts', import.meta.url));

const COMMAND = /^[a-z][a-z_]*$/;
const SERVICE = /^[a-z][a-z_]*$/;
const EVENT = /^[a-z][a-z-]*(:\/\/[a-z][a-z-]*)?$/;
const SENDERS = new Set(['host', 'page']);

// The problems of a list: a name of the wrong form, in the wrong service, or listed twice.
export function listProblems(list) {
  const problems = [];
  const seen = new Set();
  const once = (name) => {
    if (seen.has(name)) problems.push(`"${name}" is listed twice`);
    seen.add(name);
  };
  for (const { name } of list.commands ?? []) {
    if (!COMMAND.test(name)) problems.push(`command "${name}" is not a snake-case name`);
    once(name);
  }
  for (const { service, granted = [], refused = [] } of list.operations ?? []) {
    if (!SERVICE.test(service)) problems.push(`service "${service}" is not a snake-case name`);
    for (const name of [...granted, ...refused]) {
      const [owner, operation, ...rest] = name.split('.');
      if (owner !== service || rest.length > 0 || !COMMAND.test(operation ?? '')) {
        problems.push(`operation "${name}" is not named "${service}.<operation>"`);
      }
      once(name);
    }
  }
  for (const { name, sentBy } of list.events ?? []) {
    if (!EVENT.test(name)) problems.push(`event "${name}" is not a lower-case name`);
    if (!SENDERS.has(sentBy)) problems.push(`event "${name}" is sent by "${sentBy}", not by host or page`);
    once(name);
  }
  return problems;
}

export function readNames(path = NAMES_FILE) {
  const list = JSON.parse(readFileSync(path, 'utf8'));
  const problems = listProblems(list);
  if (problems.length > 0) throw new Error(`${path}:\n  ${problems.join('\n  ')}`);
  return {
    commands: list.commands.map(({ name }) => name),
    granted: list.operations.flatMap(({ granted = [] }) => granted),
    refused: list.operations.flatMap(({ refused = [] }) => refused),
    hostEvents: list.events.filter(({ sentBy }) => sentBy === 'host').map(({ name }) => name),
    pageEvents: list.events.filter(({ sentBy }) => sentBy === 'page').map(({ name }) => name),
  };
}

const cppArray = (type, name, values) => [
  `inline constexpr std::array<${type}, ${values.length}> ${name} = {{`,
  ...values.map((value) => `    ${value},`),
  '}};',
];

export function hostHeader(names) {
  const text = (name) => `"${name}"`;
  return [
    '// Made from config/bridge.json by scripts/bridge/generate.mjs.',
    '#pragma once',
    '#include <array>',
    '#include <string_view>',
    '',
    'namespace kivora::bridge::listed {',
    '',
    'struct Operation {',
    '  std::string_view name;',
    '  bool granted;',
    '};',
    '',
    ...cppArray('std::string_view', 'kCommands', names.commands.map(text)),
    ...cppArray('Operation', 'kOperations', [
      ...names.granted.map((name) => `Operation{"${name}", true}`),
      ...names.refused.map((name) => `Operation{"${name}", false}`),
    ]),
    '// the events the host sends to the page',
    ...cppArray('std::string_view', 'kHostEvents', names.hostEvents.map(text)),
    '',
    '}  // namespace kivora::bridge::listed',
    '',
  ].join('\n');
}

const union = (names) => names.map((name) => `  | '${name}'`).join('\n');

export function clientModule(names) {
  return [
    '// Made from config/bridge.json by scripts/bridge/generate.mjs (run it with --client after',
    '// changing the list); the build refuses a module that differs from the list.',
    '',
    '// the host commands',
    `export type ListedCommand =\n${union(names.commands)};`,
    '',
    "// the stock-service operations the client's window is granted",
    `export type ListedOperation =\n${union(names.granted)};`,
    '',
    '// the events the host sends and the ones the page sends itself',
    `export type ListedEvent =\n${union([...names.hostEvents, ...names.pageEvents])};`,
    '',
  ].join('\n');
}
