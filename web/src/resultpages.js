// The rows of one search, fetched a page at a time (offset/limit) as the grid shows them: only
// the pages in view are asked, at most two at once, the latest wish first; kept pages are
// bounded so a long scroll does not hold every row.
import { getJson } from './api.js';

export const kPageRows = 200;
const kMostPagesKept = 200;
const kMostAsked = 2;

export class ResultPages {
  /** query: the search's parameters (criteria, sort, lang); onPage(first, answer) per page. */
  constructor(query, onPage, onFailure) {
    this.query = query;
    this.onPage = onPage;
    this.onFailure = onFailure;
    this.pages = new Map(); // page number -> rows, in the order used
    this.asking = new Set();
    this.wanted = [];
    this.ended = false;
  }

  /** The row at index, or undefined while its page is not here. */
  row(index) {
    const rows = this.pages.get(Math.floor(index / kPageRows));
    return rows?.[index % kPageRows];
  }

  /** Asks the pages of rows first..last that are not here, dropping earlier wishes. */
  want(first, last) {
    const pages = [];
    for (let page = Math.floor(first / kPageRows); page <= Math.floor(last / kPageRows); ++page) {
      if (!this.pages.has(page) && !this.asking.has(page)) pages.push(page);
    }
    this.wanted = pages;
    this.askNext();
  }

  /** Fetches page 0 at once; its answer carries the totals. */
  start() {
    this.wanted = [0];
    this.askNext();
  }

  stop() {
    this.ended = true;
  }

  askNext() {
    while (!this.ended && this.asking.size < kMostAsked && this.wanted.length > 0)
      this.ask(this.wanted.shift());
  }

  /** The rows at indexes (in order), fetching the pages that are not here one after another. */
  async rows(indexes) {
    const rows = [];
    for (const index of indexes) {
      const page = Math.floor(index / kPageRows);
      if (!this.pages.has(page)) this.keep(page, (await this.fetch(page)).rows);
      rows.push(this.pages.get(page)[index % kPageRows]);
    }
    return rows;
  }

  fetch(page) {
    return getJson('/api/search', { ...this.query, offset: page * kPageRows, limit: kPageRows });
  }

  async ask(page) {
    this.asking.add(page);
    try {
      const answer = await this.fetch(page);
      if (this.ended) return;
      this.keep(page, answer.rows);
      this.onPage(page * kPageRows, answer);
    } catch (error) {
      if (!this.ended) this.onFailure(error);
    } finally {
      this.asking.delete(page);
      this.askNext();
    }
  }

  keep(page, rows) {
    this.pages.set(page, rows);
    if (this.pages.size > kMostPagesKept) this.pages.delete(this.pages.keys().next().value);
  }
}
