// The administrators' views: accounts and the audit trail, each folded until opened so that the
// main page asks nothing for them at start. A listener's page never builds them.
import './admin.css';
import { AccountsView } from './adminaccounts.js';
import { AuditView } from './adminaudit.js';
import { element } from './elements.js';

function folded(key, view) {
  const details = element('details', { class: 'admin-view' }, [
    element('summary', { 'data-text': key }),
    view.element,
  ]);
  details.addEventListener('toggle', () => {
    if (details.open) view.refresh();
  });
  return details;
}

/** slot: the admin views' element (hidden until shown); app: the main page's hooks. */
export function mountAdmin(slot, app) {
  if (app.account?.role !== 'administrator') return null;
  const accounts = new AccountsView(app);
  const audit = new AuditView(app);
  slot.classList.add('admin');
  slot.append(folded('accounts', accounts), folded('auditTrail', audit));
  slot.hidden = false;
  app.applyTexts(slot);
  app.onTexts(() => {
    app.applyTexts(slot);
    accounts.retext();
  });
  return { accounts, audit };
}
