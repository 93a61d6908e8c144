// The main page: the query form, the grid with its totals, the bar with the language and the
// logout, and the slots of the player, the downloads and the administrators' views.
import { ApiError, getJson, postJson } from './api.js';
import { mountAdmin } from './admin.js';
import { mountDownloads } from './downloads.js';
import { mountLanguageChoice } from './languagechoice.js';
import { mountPlayer } from './player.js';
import { criteriaOf, setRangeToToday } from './queryform.js';
import { RecordGrid } from './recordgrid.js';
import { ResultPages } from './resultpages.js';
import { applyTexts, chosenLanguage, format, loadTexts } from './texts.js';

/**
 * What the page's views share (the `app` each mount function gets):
 *   app.account            {name, role, channels} of the session
 *   app.lang, app.t(key)   the page's language and its texts
 *   app.onTexts(fn)        fn() after the language changed and the texts were applied
 *   app.onSelect(fn)       fn(row, index) when the current row changes (row: the search row
 *                          with its cells and id; null while its page has not come, told
 *                          again when it comes; null with index -1 when no row is current)
 *   app.onActivate(fn)     fn(row, index) on Enter or a double click on a row
 *   app.selectedRows()     the chosen rows, in order, fetching the pages not yet here
 *                          (async: a choice of every row fetches them all)
 *   app.searchQuery()      the current search's parameters (criteria, sort, descending, lang)
 *   app.applyTexts(root)   writes the texts into root's data-text/data-label elements
 */
class MainPage {
  constructor(account, tag, texts) {
    this.account = account;
    this.lang = tag;
    this.texts = texts;
    this.listeners = { texts: [], select: [], activate: [] };
    this.sort = { column: '', descending: false };
    this.criteria = {};
    this.pages = null;
    this.form = document.getElementById('query-form');
    this.message = document.getElementById('search-message');
    this.results = document.getElementById('results');
  }

  t(key) {
    return this.texts[key] ?? '';
  }
  onTexts(fn) {
    this.listeners.texts.push(fn);
  }
  onSelect(fn) {
    this.listeners.select.push(fn);
  }
  onActivate(fn) {
    this.listeners.activate.push(fn);
  }
  applyTexts(root) {
    applyTexts(root, this.texts, this.lang);
  }

  async selectedRows() {
    const pages = this.pages;
    if (!pages) return [];
    return pages.rows(this.grid.chosenIndexes());
  }

  searchQuery() {
    const query = { ...this.criteria, lang: this.lang };
    if (this.sort.column !== '') query.sort = this.sort.column;
    if (this.sort.descending) query.descending = '1';
    return query;
  }

  start() {
    document.getElementById('account').textContent = format(this.t('signedIn'), this.account.name);
    mountLanguageChoice(document.getElementById('language-slot'), this.lang, (tag) =>
      this.changeLanguage(tag),
    );
    this.grid = new RecordGrid(document.getElementById('grid-slot'), {
      onSelect: (index) => this.tell('select', index),
      onActivate: (index) => this.tell('activate', index),
      onSort: (column) => this.sortBy(column),
      rows: (first, last) => this.pages?.want(first, last),
    });
    this.connectControls();
    setRangeToToday(this.form);
    mountPlayer(document.getElementById('player-slot'), this);
    mountDownloads(document.getElementById('downloads-slot'), this);
    mountAdmin(document.getElementById('admin-slot'), this);
    this.applyTexts(document);
    this.search();
  }

  connectControls() {
    this.form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.search();
    });
    document.getElementById('today').addEventListener('click', () => setRangeToToday(this.form));
    document.getElementById('logout').addEventListener('click', async () => {
      await postJson('/api/logout').catch(() => null);
      location.replace('/login');
    });
  }

  tell(kind, index) {
    const row = index >= 0 ? (this.pages?.row(index) ?? null) : null;
    for (const fn of this.listeners[kind]) fn(row, index);
  }

  async changeLanguage(tag) {
    this.texts = await loadTexts(tag);
    this.lang = tag;
    this.applyTexts(document);
    document.getElementById('account').textContent = format(this.t('signedIn'), this.account.name);
    for (const fn of this.listeners.texts) fn();
    this.run(); // the direction and type cells are in the page's language too
  }

  sortBy(column) {
    const same = this.sort.column === column;
    this.sort = { column, descending: same && !this.sort.descending };
    this.grid.showSort(column, this.sort.descending);
    this.run();
  }

  /** Runs the form's search. */
  search() {
    if (!this.form.reportValidity()) return;
    this.criteria = criteriaOf(this.form);
    this.run();
  }

  // Lists the current search in the current order and language, from its first page.
  run() {
    this.pages?.stop();
    this.message.textContent = this.t('searching');
    this.results.setAttribute('aria-busy', 'true');
    this.tell('select', -1);
    const pages = new ResultPages(
      this.searchQuery(),
      (first, answer) => this.pageCame(pages, first, answer),
      (error) => this.failed(error),
    );
    this.pages = pages;
    pages.start();
  }

  pageCame(pages, first, answer) {
    if (first === 0 && !pages.shown) {
      pages.shown = true;
      this.showTotals(answer);
      this.grid.show(answer.totals.count, (index) => pages.row(index));
      this.results.setAttribute('aria-busy', 'false');
    } else {
      this.grid.draw();
    }
    if (this.grid.selected >= first && this.grid.selected < first + answer.rows.length)
      this.tell('select', this.grid.selected);
  }

  showTotals(answer) {
    document.getElementById('total-count').textContent = String(answer.totals.count);
    document.getElementById('total-duration').textContent = answer.totals.duration;
    document.getElementById('total-size').textContent = answer.totals.size;
    this.message.textContent = answer.totals.count === 0 ? this.t('foundNothing') : '';
    if (!answer.complete) this.message.textContent = this.t('incomplete');
  }

  failed(error) {
    if (error instanceof ApiError && error.status === 401) {
      location.replace('/login');
      return;
    }
    this.results.setAttribute('aria-busy', 'false');
    const refused = error instanceof ApiError && error.status === 400;
    this.message.textContent = this.t(refused ? 'searchRefused' : 'failed');
  }
}

export async function startMainPage() {
  const tag = chosenLanguage();
  const [account, texts] = await Promise.all([
    getJson('/api/me').catch(() => null),
    loadTexts(tag),
  ]);
  if (!account) {
    location.replace('/login');
    return;
  }
  new MainPage(account, tag, texts).start();
}
