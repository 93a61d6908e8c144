// The results grid: only the rows in view are in the page, placed in a body as tall as every
// row; the rows come from a source that fetches them as they scroll into view. One row is
// selected; the arrow, page and Home/End keys move it, Enter or a double click activates it.
import { kColumns } from './columns.js';

const kRowHeight = 32; // as .grid-row's height in app.css
const kExtraRows = 8; // drawn past each edge, so a scroll shows no gap

export class RecordGrid {
  /** handlers: onSelect(index), onActivate(index), onSort(column), rows(first, last). */
  constructor(slot, handlers) {
    this.handlers = handlers;
    this.count = 0;
    this.rowAt = () => undefined;
    this.selected = -1;
    this.drawn = new Map(); // row index -> element
    this.build(slot);
  }

  build(slot) {
    this.element = document.createElement('div');
    this.element.className = 'grid';
    this.element.setAttribute('role', 'grid');
    this.element.tabIndex = 0;
    this.element.dataset.label = 'grid';
    this.element.setAttribute('aria-colcount', String(kColumns.length));
    this.head = this.buildHead();
    this.body = document.createElement('div');
    this.body.className = 'grid-body';
    this.body.setAttribute('role', 'rowgroup');
    this.element.append(this.head, this.body);
    this.element.addEventListener('scroll', () => this.scheduleDraw());
    this.element.addEventListener('keydown', (event) => this.keyDown(event));
    this.body.addEventListener('click', (event) => this.clicked(event));
    this.body.addEventListener('dblclick', (event) => this.clicked(event, true));
    new ResizeObserver(() => this.scheduleDraw()).observe(this.element);
    slot.append(this.element);
  }

  buildHead() {
    const group = document.createElement('div');
    group.className = 'grid-head';
    group.setAttribute('role', 'rowgroup');
    const row = document.createElement('div');
    row.className = 'grid-row';
    row.setAttribute('role', 'row');
    row.setAttribute('aria-rowindex', '1');
    for (const column of kColumns) {
      const header = document.createElement('div');
      header.setAttribute('role', 'columnheader');
      header.dataset.column = column;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'sort';
      button.tabIndex = -1;
      button.dataset.text = column;
      button.addEventListener('click', () => this.handlers.onSort(column));
      header.append(button);
      row.append(header);
    }
    group.append(row);
    return group;
  }

  /** Shows a new result of count rows; rowAt(index) gives a row or undefined. */
  show(count, rowAt) {
    this.count = count;
    this.rowAt = rowAt;
    this.selected = -1;
    this.element.setAttribute('aria-rowcount', String(count + 1));
    this.body.style.height = `${count * kRowHeight}px`;
    for (const element of this.drawn.values()) element.remove();
    this.drawn.clear();
    this.element.scrollTop = 0;
    this.draw();
  }

  /** The order the rows are in, shown on the headers. */
  showSort(column, descending) {
    for (const header of this.head.querySelectorAll('[role=columnheader]')) {
      if (header.dataset.column === column)
        header.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      else header.removeAttribute('aria-sort');
    }
  }

  scheduleDraw() {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  /** Redraws the rows in view, e.g. once their page has come. */
  draw() {
    const top = this.element.scrollTop;
    const first = Math.max(0, Math.floor(top / kRowHeight) - kExtraRows);
    const inView = Math.ceil(this.element.clientHeight / kRowHeight);
    const last = Math.min(this.count - 1, first + inView + 2 * kExtraRows);
    for (const [index, element] of this.drawn) {
      if (index < first || index > last) {
        element.remove();
        this.drawn.delete(index);
      }
    }
    for (let index = first; index <= last; ++index) this.drawRow(index);
    this.showSelection();
    if (last >= first) this.handlers.rows(first, last);
  }

  drawRow(index) {
    let element = this.drawn.get(index);
    if (!element) {
      element = document.createElement('div');
      element.className = 'grid-row';
      element.id = `grid-row-${index}`;
      element.setAttribute('role', 'row');
      element.setAttribute('aria-rowindex', String(index + 2));
      element.style.top = `${index * kRowHeight}px`;
      for (let column = 0; column < kColumns.length; ++column) {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        element.append(cell);
      }
      this.drawn.set(index, element);
      this.body.append(element);
    }
    const row = this.rowAt(index);
    if (element.dataset.filled === String(Boolean(row))) return;
    element.dataset.filled = String(Boolean(row));
    kColumns.forEach((column, at) => {
      element.children[at].textContent = row ? row[column] : '';
    });
  }

  showSelection() {
    for (const [index, element] of this.drawn)
      element.setAttribute('aria-selected', String(index === this.selected));
    if (this.drawn.has(this.selected))
      this.element.setAttribute('aria-activedescendant', `grid-row-${this.selected}`);
    else this.element.removeAttribute('aria-activedescendant');
  }

  /** Selects row index (bounded to the rows), scrolls it into view and tells onSelect. */
  select(index) {
    if (this.count === 0) return;
    const bounded = Math.min(this.count - 1, Math.max(0, index));
    this.selected = bounded;
    this.scrollToRow(bounded);
    this.draw();
    this.handlers.onSelect(bounded);
  }

  scrollToRow(index) {
    const headHeight = this.head.offsetHeight;
    const top = index * kRowHeight;
    const view = this.element.clientHeight - headHeight;
    if (top < this.element.scrollTop) this.element.scrollTop = top;
    else if (top + kRowHeight > this.element.scrollTop + view)
      this.element.scrollTop = top + kRowHeight - view;
  }

  keyDown(event) {
    const page = Math.max(1, Math.floor(this.element.clientHeight / kRowHeight) - 1);
    const moves = {
      ArrowDown: 1,
      ArrowUp: -1,
      PageDown: page,
      PageUp: -page,
      Home: -Infinity,
      End: Infinity,
    };
    if (event.key in moves) {
      event.preventDefault();
      const from = this.selected < 0 ? -1 : this.selected;
      const to = from + moves[event.key];
      this.select(Number.isFinite(to) ? to : to > 0 ? this.count - 1 : 0);
    } else if (event.key === 'Enter' && this.selected >= 0) {
      event.preventDefault();
      this.handlers.onActivate(this.selected);
    }
  }

  clicked(event, activate = false) {
    const row = event.target.closest('[role=row]');
    if (!row) return;
    const index = Number(row.getAttribute('aria-rowindex')) - 2;
    this.element.focus({ preventScroll: true });
    if (index !== this.selected) this.select(index);
    if (activate) this.handlers.onActivate(index);
  }
}
