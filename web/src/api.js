// The service's JSON API, as the page calls it: same origin, the session in its cookie.

/** A refused call: the HTTP status, the service's message and the answer's headers. */
export class ApiError extends Error {
  constructor(status, message, headers) {
    super(message);
    this.status = status;
    this.headers = headers;
  }
}

async function answerOf(response) {
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new ApiError(response.status, body.error ?? '', response.headers);
  return body;
}

export async function getJson(path, params, signal) {
  const query = params ? `?${new URLSearchParams(params)}` : '';
  return answerOf(await fetch(path + query, { credentials: 'same-origin', signal }));
}

export async function postJson(path, body) {
  return answerOf(
    await fetch(path, {
      method: 'POST',
      credentials: 'same-origin',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body ?? {}),
    }),
  );
}
