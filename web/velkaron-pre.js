// Runs inside the program's module before main: the folder the game keeps HiScore.tab in (its
// working directory) is an IndexedDB mount, read in before the main form loads the table.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    var folder = '/home/web_user/velkaron';
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    FS.chdir(folder);
    addRunDependency('velkaron-saves');
    FS.syncfs(true, function(error) {
        // Without storage (a private window that refuses IndexedDB) the game still runs; a save
        // then says why it failed.
        if (error) console.warn('Velkaron: the saved high scores could not be read:', error);
        removeRunDependency('velkaron-saves');
    });
});
