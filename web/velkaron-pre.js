// Runs inside the program's module before main: the folder the game keeps HiScore.tab in (its
// working directory) is an IndexedDB mount, read in before the main form loads the table.
//
// Module.velkaronSaves is what the program's saves wait on (src/platform/web/): the Web Lock the
// page's tabs share, and the copy between the folder and IndexedDB. Each call answers a number and
// never rejects, for a rejected promise would leave the program waiting: 0, or what failed
// (platform/web/SavesFault.h). A browser without storage, or one that loses it in play, leaves the
// game running and its saves saying why.
Module.velkaronSaves = (function() {
    var folder = '/home/web_user/velkaron';
    var Denied = 1, Full = 2, Failed = 3;
    // IndexedDB or a tab holding the lock may be slow on a busy machine, never this slow.
    var LongestWaitMs = 30000, NoAnswer = 'IndexedDB did not answer';
    var locks = {}, lastLock = 0;

    function indexedDatabases() {
        try {
            return typeof indexedDB != 'undefined' && indexedDB ? indexedDB : null;
        } catch (error) {
            return null;
        }
    }

    function failure(fault, cause) {
        var error = new Error(cause && cause.message || String(cause));
        error.fault = cause && cause.name == 'QuotaExceededError' ? Full : fault;
        error.cause = cause;
        return error;
    }

    // The same fault again, or the browser's own error, or anything a step threw.
    function faultOf(error) {
        return error && error.fault || (error && error.name == 'QuotaExceededError' ? Full : Failed);
    }

    function once(callback) {
        var answered = false;
        return function() {
            if (answered) return;
            answered = true;
            callback.apply(null, arguments);
        };
    }

    function explain(error) {
        var cause = error && error.cause || error;
        var message = cause && cause.message ? ': ' + String(cause.message).replace(/\.+$/, '') : '';
        var detail = cause && cause.name ? ' (' + cause.name + message + ')' : '';
        switch (faultOf(error)) {
            case Denied:
                return indexedDatabases() ? 'the browser refuses this page its storage' + detail
                                          : 'this browser gives the page no storage (IndexedDB)';
            case Full:
                return 'the browser\'s storage for this page is full';
            default:
                return 'the browser\'s storage failed' + detail;
        }
    }

    function tellPage(why) {
        if (typeof Module.savesUnavailable == 'function') {
            try {
                Module.savesUnavailable(why);
            } catch (error) {
            }
        }
    }

    // After a failed copy the connection is dropped: it may have been closed under the page (its
    // data cleared, the database deleted from another tab), and the next copy opens a fresh one.
    function forget() {
        var db = IDBFS.dbs[folder];
        delete IDBFS.dbs[folder];
        try {
            if (db) db.close();
        } catch (error) {
        }
    }

    // Emscripten's IDBFS (3.1.6) stops the program when there is no IndexedDB, loses the browser's
    // errors (its handlers answer `this.error`, which is undefined), never hears of an aborted
    // transaction and throws from event handlers on a closing connection: each of those left a
    // sync unanswered and the game waiting for it. Its IndexedDB side is replaced here, in the same
    // layout (one record per file, by path), so the tables saved before are read as they were.
    function mendIndexedDbSide() {
        var Files = IDBFS.DB_STORE_NAME;
        IDBFS.indexedDB = indexedDatabases;

        IDBFS.getDB = function(name, callback) {
            var cached = IDBFS.dbs[name];
            if (cached) return callback(null, cached);
            var databases = indexedDatabases();
            if (!databases) return callback(failure(Denied, 'no IndexedDB'));
            var request;
            try {
                request = databases.open(name, IDBFS.DB_VERSION);
            } catch (error) {
                return callback(failure(Denied, error));
            }
            request.onupgradeneeded = function() {
                try {
                    var db = request.result;
                    var files = db.objectStoreNames.contains(Files) ? request.transaction.objectStore(Files)
                                                                   : db.createObjectStore(Files);
                    if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
                } catch (error) {
                    try {
                        request.transaction.abort();  // the open then fails
                    } catch (ignored) {
                    }
                }
            };
            request.onsuccess = function() {
                var db = request.result;
                db.onclose = function() {
                    if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
                };
                db.onversionchange = function() {
                    db.close();
                    db.onclose();
                };
                IDBFS.dbs[name] = db;
                callback(null, db);
            };
            request.onerror = function(event) {
                event.preventDefault();
                callback(failure(Denied, request.error));
            };
        };

        IDBFS.getRemoteSet = function(mount, callback) {
            IDBFS.getDB(mount.mountpoint, function(error, db) {
                if (error) return callback(error);
                var answer = once(callback), entries = {};
                try {
                    var transaction = db.transaction([Files], 'readonly');
                    transaction.onabort = function() {
                        answer(failure(Failed, transaction.error || 'the read was aborted'));
                    };
                    var cursor = transaction.objectStore(Files).index('timestamp').openKeyCursor();
                    cursor.onsuccess = function() {
                        var at = cursor.result;
                        if (!at) return answer(null, {type: 'remote', db: db, entries: entries});
                        entries[at.primaryKey] = {timestamp: at.key};
                        at.continue();
                    };
                } catch (error) {
                    answer(failure(Failed, error));
                }
            });
        };

        // Copies what differs from src to dst in one transaction, and removes from dst what src
        // does not hold; answers once, when the transaction is over either way.
        IDBFS.reconcile = function(src, dst, callback) {
            var create = Object.keys(src.entries).filter(function(path) {
                var there = dst.entries[path];
                return !there || +there.timestamp != +src.entries[path].timestamp;
            }).sort();
            var remove = Object.keys(dst.entries).filter(function(path) {
                return !src.entries[path];
            }).sort().reverse();
            if (!create.length && !remove.length) return callback(null);

            var answer = once(callback), transaction = null;
            function fail(error) {
                answer(failure(Failed, error));
                try {
                    if (transaction) transaction.abort();
                } catch (ignored) {
                }
            }
            try {
                transaction = (src.type == 'remote' ? src.db : dst.db).transaction([Files], 'readwrite');
                transaction.oncomplete = function() {
                    answer(null);
                };
                transaction.onabort = function() {
                    answer(failure(Failed, transaction.error || 'the copy was aborted'));
                };
                var files = transaction.objectStore(Files), toLocal = dst.type == 'local';
                create.forEach(function(path) {
                    if (toLocal) {
                        var get = files.get(path);
                        get.onsuccess = function() {
                            IDBFS.storeLocalEntry(path, get.result, function(error) {
                                if (error) fail(error);
                            });
                        };
                    } else {
                        IDBFS.loadLocalEntry(path, function(error, entry) {
                            if (error) return fail(error);
                            files.put(entry, path);
                        });
                    }
                });
                remove.forEach(function(path) {
                    if (toLocal) {
                        IDBFS.removeLocalEntry(path, function(error) {
                            if (error) fail(error);
                        });
                    } else {
                        files.delete(path);
                    }
                });
            } catch (error) {
                fail(error);
            }
        };
    }

    function attempt(populate, callback) {
        var answer = once(function(error) {
            clearTimeout(timer);
            if (error) forget();
            callback(error);
        });
        var timer = setTimeout(function() {
            answer(failure(Failed, NoAnswer));
        }, LongestWaitMs);
        try {
            FS.syncfs(populate, answer);
        } catch (error) {
            answer(error);
        }
    }

    // Reads the folder from IndexedDB (populate) or writes it there.
    function sync(populate) {
        return new Promise(function(resolve) {
            var cached = !!IDBFS.dbs[folder];
            attempt(populate, function(error) {
                // A connection opened before may have been closed under the page: once more on a
                // fresh one, which finds the database as it is now (maybe empty).
                if (error && cached && error.cause !== NoAnswer) return attempt(populate, done);
                done(error);
            });
            function done(error) {
                if (error) {
                    console.warn('Velkaron: ' + (populate ? 'reading from' : 'saving to') + ' IndexedDB failed:',
                                 error.cause || error);
                    tellPage(explain(error));
                } else {
                    tellPage(null);
                }
                resolve(error ? faultOf(error) : 0);
            }
        });
    }

    // Holds the lock the page's tabs share until unlock(the answer); 0 without one: a browser
    // without Web Locks (a page not served securely), or a wait given up on.
    function lock() {
        return new Promise(function(resolve) {
            var manager;
            try {
                manager = navigator.locks;
            } catch (error) {
            }
            if (!manager) return resolve(0);
            var id = ++lastLock, gaveUp = false;
            var stop = typeof AbortController == 'function' ? new AbortController() : null;
            var timer = setTimeout(function() {
                gaveUp = true;
                if (stop) stop.abort();
                console.warn('Velkaron: another tab kept the save lock; saving without it');
                resolve(0);
            }, LongestWaitMs);
            try {
                manager.request('velkaron-saves', stop ? {signal: stop.signal} : {}, function() {
                    if (gaveUp) return;
                    clearTimeout(timer);
                    return new Promise(function(release) {
                        locks[id] = release;
                        resolve(id);
                    });
                }).catch(function() {});
            } catch (error) {
                clearTimeout(timer);
                resolve(0);
            }
        });
    }

    function unlock(id) {
        var release = locks[id];
        delete locks[id];
        if (release) release();
    }

    // The browser may clear a page's storage when it runs short; asked, it may keep it.
    function askToKeep() {
        try {
            if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
        } catch (error) {
        }
    }

    Module.preRun = Module.preRun || [];
    Module.preRun.push(function() {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
        FS.chdir(folder);
        mendIndexedDbSide();
        addRunDependency('velkaron-saves');
        sync(true).then(function(fault) {
            if (fault) {
                // The page says why; the game starts on an empty table, as on a first visit, and
                // each save tries the storage again.
                var table = folder + '/HiScore.tab';
                try {
                    if (!FS.analyzePath(table).exists) FS.writeFile(table, new Uint8Array(0));
                } catch (error) {
                }
            } else {
                askToKeep();
            }
            removeRunDependency('velkaron-saves');
        });
    });

    return {lock: lock, unlock: unlock, sync: sync};
})();
