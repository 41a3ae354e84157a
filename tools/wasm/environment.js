// Emscripten gives a program an environment of its own making; the tests read their folders from
// the real one (APSIS_DATA_DIR, TMPDIR), so node's is copied in before main runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () { Object.assign(ENV, process.env); });
