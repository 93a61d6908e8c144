// The results grid: only the rows in view are in the page, placed in a body as tall as every
// row; the rows come from a source that fetches them as they scroll into view. The current row
// moves with the arrow, page and Home/End keys or a click; Shift extends the chosen rows to it,
// Ctrl toggles one, Ctrl+A chooses all; Enter or a double click activates the current row.
import { kColumns } from './columns.js';

const kRowHeight = 32; // as .grid-row's height in app.css
const kExtraRows = 8; // drawn past each edge, so a scroll shows no gap

export class RecordGrid {
  /** handlers: onSelect(index), onActivate(index), onSort(column), rows(first, last). */
  constructor(slot, handlers) {
    this.handlers = handlers;
    this.count = 0;
    this.rowAt = () => undefined;
    this.selected = -1; // the current row
    this.anchor = -1; // where a Shift range starts
    this.chosen = new Set(); // the chosen rows' indexes, the current one among them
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
    this.element.setAttribute('aria-multiselectable', 'true');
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
    this.anchor = -1;
    this.chosen.clear();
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
    for (const [index, element] of this.drawn) {
      element.setAttribute('aria-selected', String(this.chosen.has(index)));
      element.classList.toggle('current', index === this.selected);
    }
    if (this.drawn.has(this.selected))
      this.element.setAttribute('aria-activedescendant', `grid-row-${this.selected}`);
    else this.element.removeAttribute('aria-activedescendant');
  }

  /**
   * Makes row index (bounded to the rows) the current one and scrolls it into view: alone
   * chosen, or with extend the rows from the anchor to it, or with toggle flipped in the
   * choice; then tells onSelect.
   */
  select(index, { extend = false, toggle = false } = {}) {
    if (this.count === 0) return;
    const bounded = Math.min(this.count - 1, Math.max(0, index));
    if (extend && this.anchor >= 0) {
      this.chosen.clear();
      const [from, to] = [Math.min(this.anchor, bounded), Math.max(this.anchor, bounded)];
      for (let row = from; row <= to; ++row) this.chosen.add(row);
    } else if (toggle) {
      if (this.chosen.has(bounded)) this.chosen.delete(bounded);
      else this.chosen.add(bounded);
      this.anchor = bounded;
    } else {
      this.chosen = new Set([bounded]);
      this.anchor = bounded;
    }
    this.selected = bounded;
    this.scrollToRow(bounded);
    this.draw();
    this.handlers.onSelect(bounded);
  }

  /** Chooses every row, the current one staying current. */
  chooseAll() {
    for (let row = 0; row < this.count; ++row) this.chosen.add(row);
    this.draw();
    this.handlers.onSelect(this.selected);
  }

  /** The chosen rows' indexes, in order. */
  chosenIndexes() {
    return [...this.chosen].sort((a, b) => a - b);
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
      const to = this.selected + moves[event.key];
      const bounded = Number.isFinite(to) ? to : to > 0 ? this.count - 1 : 0;
      this.select(bounded, { extend: event.shiftKey });
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      this.chooseAll();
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
    if (activate) this.handlers.onActivate(index);
    else this.select(index, { extend: event.shiftKey, toggle: event.ctrlKey || event.metaKey });
  }
}
