// How the page's tests start Debian's chromium: headless, with none of its calls to its makers'
// hosts, since the machine has no network.
export const chromiumPath = process.env.MELKRADO_CHROMIUM ?? '/usr/bin/chromium';

export function chromiumArguments(...more) {
  return [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    ...more,
  ];
}
