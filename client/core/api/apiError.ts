// The answer a failed request got, when it got one.
export interface ApiAnswer {
  status: number;
  body: unknown;
}

// A request that got no answer, or an answer with a status outside 200–299.
export class ApiError extends Error {
  readonly response: ApiAnswer | undefined;

  constructor(message: string, response?: ApiAnswer) {
    super(message);
    this.name = 'ApiError';
    this.response = response;
  }
}

// The status of the answer a failure carries, if any.
export const failureStatus = (error: unknown): number | undefined =>
  error instanceof ApiError ? error.response?.status : undefined;
