// The page's language and texts: every text comes from the service (/api/texts), by key.
import { getJson } from './api.js';

const kStoredLanguage = 'melkrado.language';
export const kLanguages = [
  { tag: 'en', key: 'english' },
  { tag: 'zh-CN', key: 'simplified' },
  { tag: 'zh-TW', key: 'traditional' },
];

/** The browser's language as one of ours: Traditional for Taiwan, Hong Kong and Macau. */
export function browserLanguage(tags = navigator.languages ?? [navigator.language]) {
  for (const tag of tags) {
    const lower = tag.toLowerCase();
    if (lower.startsWith('en')) return 'en';
    if (/^zh-(tw|hk|mo|hant)/.test(lower)) return 'zh-TW';
    if (lower.startsWith('zh')) return 'zh-CN';
  }
  return 'en';
}

export function chosenLanguage() {
  const stored = localStorage.getItem(kStoredLanguage);
  return kLanguages.some((language) => language.tag === stored) ? stored : browserLanguage();
}

export function rememberLanguage(tag) {
  localStorage.setItem(kStoredLanguage, tag);
}

export async function loadTexts(tag) {
  const answer = await getJson('/api/texts', { lang: tag });
  return answer.texts;
}

/** The text of key with %1, %2... replaced by values. */
export function format(text, ...values) {
  return text.replace(/%(\d)/g, (whole, n) => String(values[Number(n) - 1] ?? whole));
}

/** Writes the texts into root: data-text sets the content, data-label the accessible name. */
export function applyTexts(root, texts, tag) {
  document.documentElement.lang = tag;
  document.title = texts.title;
  for (const element of root.querySelectorAll('[data-text]'))
    element.textContent = texts[element.dataset.text] ?? '';
  for (const element of root.querySelectorAll('[data-label]'))
    element.setAttribute('aria-label', texts[element.dataset.label] ?? '');
}
