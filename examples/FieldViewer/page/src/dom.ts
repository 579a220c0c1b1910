// The page's elements by id; every id the page uses is in index.html.
export const $ = <T extends HTMLElement = HTMLElement>(id: string): T => document.getElementById(id) as T;

export const input = (id: string): HTMLInputElement => $<HTMLInputElement>(id);
