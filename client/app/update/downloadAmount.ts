const MEGABYTE = 1024 * 1024;

// "12,3" for 12.3 megabytes: one decimal, a decimal comma.
const megabytes = (bytes: number) => (bytes / MEGABYTE).toFixed(1).replace('.', ',');

// How much of the package has arrived: "12,3 из 40,0 МБ", or "12,3 МБ" when its length is
// unknown; `fraction` is null then.
export function downloadAmount(received: number, total: number | null) {
  if (total === null || total <= 0) return { text: `${megabytes(received)} МБ`, fraction: null };
  return {
    text: `${megabytes(received)} из ${megabytes(total)} МБ`,
    fraction: Math.min(1, received / total),
  };
}
