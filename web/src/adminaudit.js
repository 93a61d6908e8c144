// The audit trail view: the newest rows first, filtered by a start time and an account, on the
// service's GET /api/audit.
import { ApiError, getJson } from './api.js';
import { element, field, table } from './elements.js';
import { format } from './texts.js';

// The rows' fields and their headers' texts.
const kColumns = [
  ['time', 'auditTime'],
  ['account', 'accountName'],
  ['peer', 'auditPeer'],
  ['action', 'auditAction'],
  ['detail', 'auditDetail'],
];
const kRows = 500;

/** A datetime-local value ("2027-01-04T09:30") as the service's time ("2027-01-04 09:30:00"). */
export function serviceTime(value) {
  if (!value) return '';
  const [date, time = '00:00'] = value.split('T');
  return `${date} ${time.length === 5 ? `${time}:00` : time}`;
}

export class AuditView {
  constructor(app) {
    this.app = app;
    [this.table, this.body] = table(kColumns.map(([, key]) => key));
    this.message = element('p', { class: 'admin-message', role: 'status' });
    this.element = element('div', { class: 'admin-audit' }, [
      this.buildFilter(),
      this.message,
      element('div', { class: 'admin-scroll' }, [this.table]),
    ]);
  }

  buildFilter() {
    const [sinceLabel, since] = field('since', {
      name: 'since',
      type: 'datetime-local',
      step: '1',
    });
    const [userLabel, user] = field('auditUser', { name: 'user', autocomplete: 'off' });
    const submit = element('button', {
      type: 'submit',
      class: 'primary',
      'data-text': 'showResult',
    });
    const form = element('form', { class: 'admin-filter', novalidate: '' }, [
      sinceLabel,
      userLabel,
      submit,
    ]);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.refresh();
    });
    this.filter = { since, user };
    return form;
  }

  query() {
    const query = { limit: String(kRows) };
    const since = serviceTime(this.filter.since.value);
    if (since) query.since = since;
    if (this.filter.user.value.trim()) query.user = this.filter.user.value.trim();
    return query;
  }

  async refresh() {
    try {
      const answer = await getJson('/api/audit', this.query());
      this.draw(answer.rows ?? []);
      this.message.textContent = answer.more ? format(this.app.t('auditMore'), kRows) : '';
    } catch (error) {
      if (error instanceof ApiError && error.status === 401) return location.replace('/login');
      const refused = error instanceof ApiError && error.status === 400;
      this.message.textContent = this.app.t(refused ? 'entriesRefused' : 'failed');
    }
  }

  draw(rows) {
    this.body.replaceChildren(
      ...rows.map((row) =>
        element(
          'tr',
          {},
          kColumns.map(([column]) => element('td', {}, [String(row[column] ?? '')])),
        ),
      ),
    );
  }
}
