// Preloaded into the web tests' node (`node --import`): a package the tests
// or the page's scripts import by name (the WASI shim, the browser driver)
// is found in RAVELMOOR_NODE_MODULES, the node_modules folder the web build
// installed into its own build tree, when no node_modules folder beside the
// scripts has it. The source tree stays as it was checked out.
import { register } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.env.RAVELMOOR_NODE_MODULES;
if (modules) {
  // Resolving from a file next to that folder finds the packages in it.
  const parentURL = pathToFileURL(path.join(path.dirname(modules), "package.json")).href;
  register("./node_packages_hooks.mjs", import.meta.url, { data: { parentURL } });
}
