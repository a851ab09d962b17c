// A tiny static file server for the built page: GET and HEAD of files under
// one folder, with the content types a browser needs for modules and
// WebAssembly. Nothing outside the folder is served; listing is not offered.

import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".ttf": "font/ttf",
  ".wav": "audio/wav",
  ".mp3": "audio/mpeg",
};

export function createStaticServer(root) {
  const base = fs.realpathSync(root);
  return http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) {
      rel += "index.html";
    }
    const file = path.join(base, path.normalize(rel));
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    if ((real !== base && !real.startsWith(base + path.sep)) || !fs.statSync(real).isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(real).toLowerCase()] ?? "application/octet-stream",
      "Content-Length": fs.statSync(real).size,
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") {
      res.end();
    } else {
      fs.createReadStream(real).pipe(res);
    }
  });
}

// Listens on 127.0.0.1 (port 0: any free port); resolves to the page's address.
export function listen(server, port = 0, hostName = "127.0.0.1") {
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, hostName, () => resolve(`http://${hostName}:${server.address().port}/`));
  });
}

// As a program: node static-server.js FOLDER [PORT]
if (process.argv[1] && fileURLToPath(import.meta.url) === fs.realpathSync(process.argv[1])) {
  const [root, port = "8080"] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, "index.html"))) {
    console.error(`usage: node static-server.js FOLDER [PORT]  (FOLDER must hold index.html)`);
    process.exit(2);
  }
  const server = createStaticServer(root);
  listen(server, Number(port))
    .then((url) => console.log(`Ravelmoor is served at ${url}  (Ctrl+C stops)`))
    .catch((error) => {
      console.error(`static-server: ${error.message}`);
      process.exit(1);
    });
}
