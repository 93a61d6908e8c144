// The accounts view: the list, a form to add one with its channels, and per account a new
// password and removal, on the service's /api/users calls.
import { ApiError, getJson } from './api.js';
import { button, element, field, table } from './elements.js';
import { format } from './texts.js';

/** Channels as typed ("01, 02 03"): the list the service takes. */
export function channelList(text) {
  return text.split(/[\s,;]+/).filter((channel) => channel !== '');
}

/** Sends a change to the service; the answer's JSON, or an ApiError. */
export async function sendJson(method, path, body) {
  const response = await fetch(path, {
    method,
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json().catch(() => ({}));
  if (!response.ok) throw new ApiError(response.status, answer.error ?? '', response.headers);
  return answer;
}

export class AccountsView {
  constructor(app) {
    this.app = app;
    this.accounts = [];
    [this.table, this.body] = table(['accountName', 'role', 'channel', 'actions']);
    this.message = element('p', { class: 'admin-message', role: 'status' });
    this.password = new PasswordDialog(app);
    this.element = element('div', { class: 'admin-accounts' }, [
      this.table,
      this.message,
      this.buildAddForm(),
      this.password.dialog,
    ]);
  }

  buildAddForm() {
    const [nameLabel, name] = field('name', { name: 'name', autocomplete: 'off', required: '' });
    const [passwordLabel] = field('password', {
      name: 'password',
      type: 'password',
      autocomplete: 'new-password',
      required: '',
    });
    const [channelsLabel] = field('channels', { name: 'channels', placeholder: '01,02' });
    const administrator = element('label', { class: 'check' }, [
      element('input', { type: 'checkbox', name: 'administrator' }),
      element('span', { 'data-text': 'administrator' }),
    ]);
    const submit = element('button', {
      type: 'submit',
      class: 'primary',
      'data-text': 'addAccount',
    });
    this.addForm = element('form', { class: 'admin-add', novalidate: '' }, [
      element('h3', { 'data-text': 'addAccount' }),
      element('div', { class: 'admin-fields' }, [nameLabel, passwordLabel, channelsLabel]),
      administrator,
      submit,
    ]);
    this.addForm.addEventListener('submit', (event) => {
      event.preventDefault();
      this.add(name);
    });
    return this.addForm;
  }

  async refresh() {
    try {
      this.accounts = (await getJson('/api/users')).users ?? [];
      this.draw();
    } catch (error) {
      this.failed(error);
    }
  }

  draw() {
    this.body.replaceChildren(...this.accounts.map((account) => this.accountRow(account)));
    this.app.applyTexts(this.body);
    this.retext();
  }

  accountRow(account) {
    const actions = element('td', { class: 'admin-actions' }, [
      button('changePassword', () => this.password.open(account.name, (text) => this.tell(text))),
      button('remove', () => this.remove(account.name)),
    ]);
    for (const control of actions.children) control.dataset.account = account.name;
    return element('tr', { 'data-account': account.name }, [
      element('td', {}, [account.name]),
      element('td', { 'data-text': account.role }),
      element('td', {}, [(account.channels ?? []).join(', ')]),
      actions,
    ]);
  }

  // Each action's accessible name says which account it acts on.
  retext() {
    for (const control of this.body.querySelectorAll('button[data-account]')) {
      const key = control.dataset.text === 'remove' ? 'removeAccount' : 'changePasswordOf';
      control.setAttribute('aria-label', format(this.app.t(key), control.dataset.account));
    }
  }

  async add(nameInput) {
    const form = new FormData(this.addForm);
    if (!nameInput.value.trim() || !form.get('password'))
      return this.tell(this.app.t('entriesRefused'));
    const name = nameInput.value.trim();
    try {
      await sendJson('POST', '/api/users', {
        name,
        password: form.get('password'),
        administrator: form.get('administrator') === 'on',
        channels: channelList(String(form.get('channels') ?? '')),
      });
      this.addForm.reset();
      await this.refresh();
      this.tell(format(this.app.t('accountAdded'), name));
    } catch (error) {
      this.failed(error, 'accountExists');
    }
  }

  async remove(name) {
    if (!confirm(format(this.app.t('confirmRemove'), name))) return;
    try {
      await sendJson('DELETE', `/api/users/${encodeURIComponent(name)}`);
      await this.refresh();
      this.tell(format(this.app.t('accountRemoved'), name));
    } catch (error) {
      this.failed(error, 'lastAdministrator');
    }
  }

  // conflictKey: what a 409 means for this change.
  failed(error, conflictKey = 'failed') {
    if (error instanceof ApiError && error.status === 401) return location.replace('/login');
    const status = error instanceof ApiError ? error.status : 0;
    const key = status === 409 ? conflictKey : status === 400 ? 'entriesRefused' : 'failed';
    this.tell(this.app.t(key));
  }

  tell(text) {
    this.message.textContent = text;
  }
}

// The new password of one account, typed twice, in a modal dialog.
class PasswordDialog {
  constructor(app) {
    this.app = app;
    const [first, firstInput] = field('newPassword', {
      type: 'password',
      autocomplete: 'new-password',
    });
    const [again, againInput] = field('passwordAgain', {
      type: 'password',
      autocomplete: 'new-password',
    });
    this.inputs = [firstInput, againInput];
    this.heading = element('h3', { id: 'admin-password-title' });
    this.message = element('p', { class: 'admin-message', role: 'alert' });
    const ok = element('button', { type: 'submit', class: 'primary', 'data-text': 'ok' });
    const cancel = button('cancel', () => this.dialog.close());
    this.form = element('form', { method: 'dialog', novalidate: '' }, [
      this.heading,
      first,
      again,
      this.message,
      element('div', { class: 'admin-dialog-actions' }, [ok, cancel]),
    ]);
    this.form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.save();
    });
    this.dialog = element('dialog', { class: 'admin-dialog', 'aria-labelledby': this.heading.id }, [
      this.form,
    ]);
  }

  open(name, done) {
    this.name = name;
    this.done = done;
    this.form.reset();
    this.message.textContent = '';
    this.heading.textContent = format(this.app.t('changePasswordOf'), name);
    this.app.applyTexts(this.form);
    this.dialog.showModal();
  }

  async save() {
    const [first, again] = this.inputs.map((input) => input.value);
    if (first === '') return this.tell('passwordBlank');
    if (first !== again) return this.tell('passwordMismatch');
    try {
      await sendJson('POST', `/api/users/${encodeURIComponent(this.name)}/password`, {
        password: first,
      });
      this.dialog.close();
      this.done(this.app.t('passwordChanged'));
    } catch (error) {
      this.tell(error instanceof ApiError && error.status === 404 ? 'noAccount' : 'failed');
    }
  }

  tell(key) {
    this.message.textContent = this.app.t(key);
  }
}
