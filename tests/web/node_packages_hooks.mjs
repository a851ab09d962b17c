// The resolve hook that node_packages.mjs registers: a package name that
// does not resolve where it is imported is resolved again from the build
// tree's packages.
let packagesParent;

export function initialize(data) {
  packagesParent = data.parentURL;
}

const isPackageName = (specifier) => !/^(\.{0,2}\/|[a-z][a-z0-9+.-]*:)/i.test(specifier);

export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    if (error?.code !== "ERR_MODULE_NOT_FOUND" || !isPackageName(specifier)) {
      throw error;
    }
    return nextResolve(specifier, { ...context, parentURL: packagesParent });
  }
}
