import { deleteSecret, readSecret, writeSecret } from '../host/secrets';
import type { SessionName } from '../persistence/storageKeys';

// Each session value is kept by the host as two secrets: the value with its expiry time, and a
// copy without one. The copy is what still names the session once the value has expired.
interface ExpiringValue {
  value: string;
  expiresAt: number;
}

const copyName = (name: SessionName) => `${name}.copy`;

function parseExpiring(text: string | null): ExpiringValue | undefined {
  if (!text) return undefined;
  try {
    const parsed = JSON.parse(text) as Partial<ExpiringValue>;
    if (typeof parsed.value !== 'string' || typeof parsed.expiresAt !== 'number') return undefined;
    return { value: parsed.value, expiresAt: parsed.expiresAt };
  } catch {
    return undefined;
  }
}

// The value while its lifetime lasts, else undefined. Token renewal decides on this.
export async function readUnexpiredSessionValue(name: SessionName): Promise<string | undefined> {
  try {
    const stored = parseExpiring(await readSecret(name));
    if (!stored || stored.expiresAt <= Date.now() || stored.value === '') return undefined;
    return stored.value;
  } catch (error) {
    console.error(`Не удалось прочитать значение сессии ${name}:`, describe(error));
    return undefined;
  }
}

// The unexpired value, or else the copy that does not expire (undefined when there is none).
export async function readSessionValue(name: SessionName): Promise<string | undefined> {
  const current = await readUnexpiredSessionValue(name);
  if (current) return current;
  try {
    return (await readSecret(copyName(name))) ?? undefined;
  } catch (error) {
    console.error(`Не удалось прочитать значение сессии ${name}:`, describe(error));
    return undefined;
  }
}

// Stores the value with its lifetime in seconds; a lifetime of -1 (or any other below 1) deletes
// the expiring value at once. The copy holds the value; an empty value deletes the copy too.
export async function storeSessionValue(
  name: SessionName,
  value: string,
  lifetimeSeconds: number,
): Promise<void> {
  try {
    if (lifetimeSeconds > 0) {
      const stored: ExpiringValue = { value, expiresAt: Date.now() + lifetimeSeconds * 1000 };
      await writeSecret(name, JSON.stringify(stored));
    } else {
      await deleteSecret(name);
    }
  } catch (error) {
    console.error(`Не удалось сохранить значение сессии ${name}:`, describe(error));
  }
  try {
    if (value === '') await deleteSecret(copyName(name));
    else await writeSecret(copyName(name), value);
  } catch (error) {
    console.error(`Не удалось сохранить копию значения сессии ${name}:`, describe(error));
  }
}

// Host errors are plain texts about the store; only their message is logged, never an argument.
function describe(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
