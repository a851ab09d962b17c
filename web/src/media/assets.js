// What the page fetches for the module besides itself: every DDS and PNG
// picture of its media folder, for the module to choose from as the native
// players do, and the fonts its text drawer reads. A file that cannot be
// fetched is left out (a picture then shows the next choice, a font the
// other one).

// `read(response)` of the file at `url`, or `fallback` when it cannot be had.
export async function fetchOr(url, read, fallback) {
  try {
    const r = await fetch(url);
    return r.ok ? await read(r) : fallback;
  } catch {
    return fallback;
  }
}

const bytesOf = async (r) => new Uint8Array(await r.arrayBuffer());

// [{ name, bytes }] for the module, names as the folder lists them in lower case.
export async function loadArt(folder) {
  const names = [...folder.files.keys()].filter((n) => /\.(dds|png)$/.test(n));
  const files = await Promise.all(
    names.map(async (name) => ({ name, bytes: await fetchOr(folder.find(name), bytesOf, null) })),
  );
  return files.filter((f) => f.bytes !== null);
}

// { regular, bold }, or null when neither can be had (the game's texts are then not drawn).
export async function loadFonts(base = "fonts/") {
  const [regular, bold] = await Promise.all(["regular", "bold"].map((n) => fetchOr(`${base}${n}.ttf`, bytesOf, null)));
  if (regular === null && bold === null) {
    console.warn("ravelmoor: the fonts could not be fetched; the game's texts are not drawn");
    return null;
  }
  return { regular: regular ?? new Uint8Array(0), bold: bold ?? new Uint8Array(0) };
}
