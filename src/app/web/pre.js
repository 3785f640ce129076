// Runs inside cargorun.js before main: the settings folder lives in IndexedDB, copied into memory before the
// game starts and copied back after every committed write and when the page is hidden.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    const folder = "/data";
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency("cargorun-settings");
    FS.syncfs(true, function (error) {
        if (error)
            console.warn("cargorun: stored settings could not be read: " + error);
        removeRunDependency("cargorun-settings");
    });

    // One copy at a time; writes during a copy are taken by one more copy after it.
    let copying = false, again = false;
    const copyOut = function () {
        if (copying) {
            again = true;
            return;
        }
        copying = true;
        FS.syncfs(false, function (error) {
            copying = false;
            if (error)
                console.warn("cargorun: settings could not be stored: " + error);
            if (again) {
                again = false;
                copyOut();
            }
        });
    };
    Module["cargorunSyncSettings"] = copyOut;
    Module["cargorunSettingsIdle"] = function () { return !copying && !again; };
    addEventListener("pagehide", copyOut);

    // Files the page fetched for this run (a replay), written where the arguments name them.
    // (Plain ES5 loops: the build's minifier mangles destructuring.)
    const files = Module["cargorunFiles"] || {};
    Object.keys(files).forEach(function (path) {
        FS.writeFile(path, files[path]);
    });
});
