// Countries in which titles the service marks as banned are not offered for watching.
export const RESTRICTED_COUNTRIES = ['AZ', 'AM', 'BY', 'KZ', 'KG', 'MD', 'RU', 'UA', 'TJ', 'UZ'] as const;

// An unknown country (missing or empty) counts as restricted.
export function isRestrictedCountry(country: string | null | undefined): boolean {
  if (!country) return true;
  return (RESTRICTED_COUNTRIES as readonly string[]).includes(country.toUpperCase());
}
