// Keeps the page's files so that the game starts without the network once it has been loaded.
// package-web.sh writes the build's version and the SHA-256 of each file below (web/write-sw.sh): a
// new build is a new cache, filled whole with exactly its own files before it is used, and the old
// ones go once it takes over.
var Version = '@VERSION@';
var Files = {@FILES@};
var Cache = 'velkaron-' + Version;

function hex(digest) {
    return Array.prototype.map.call(new Uint8Array(digest), function (byte) {
        return (byte < 16 ? '0' : '') + byte.toString(16);
    }).join('');
}

// The response when its bytes are this build's file, else null.
function ofThisBuild(file, response) {
    if (!response || !response.ok) return null;
    return response.clone().arrayBuffer().then(function (bytes) {
        return crypto.subtle.digest('SHA-256', bytes);
    }).then(function (digest) {
        return hex(digest) == Files[file] ? response : null;
    });
}

// A file of this build, from what the browser has already when it is the same: a cache of an
// earlier build (a file that did not change), or the HTTP cache, where the page that registered
// this worker has just loaded it (the folder's address is the page too). The server only for the
// rest: a first visit moves each file once.
function fetchFile(file) {
    var places = [
        function () { return caches.match(file, {ignoreSearch: true}); },
        function () { return fetch(file, {cache: 'only-if-cached', mode: 'same-origin'}); },
    ];
    if (file == 'index.html') places.push(function () { return fetch('./', {cache: 'only-if-cached', mode: 'same-origin'}); });
    places.push(function () { return fetch(file, {cache: 'reload'}); });
    function from(at) {
        if (at == places.length) throw new Error(file + ' on the server is not this build\'s');
        return places[at]().catch(function () { return null; }).then(function (response) {
            return ofThisBuild(file, response);
        }).then(function (kept) {
            return kept || from(at + 1);
        });
    }
    return from(0);
}

self.addEventListener('install', function (event) {
    // A file that is not this build's (a new build half copied onto the server) fails the install:
    // nothing of it is kept, the old copy stays in use, and the next visit tries again.
    event.waitUntil(caches.open(Cache).then(function (cache) {
        return Promise.all(Object.keys(Files).map(function (file) {
            return fetchFile(file).then(function (response) { return cache.put(file, response); });
        }));
    }).catch(function (error) {
        return caches.delete(Cache).then(function () { throw error; });
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.indexOf('velkaron-') == 0 && name != Cache;
        }).map(function (name) { return caches.delete(name); }));
    }));
});

// A page that finds this build waiting hands over to it before it loads the game (index.html).
self.addEventListener('message', function (event) {
    if (event.data == 'take-over') event.waitUntil(self.skipWaiting());
});

self.addEventListener('fetch', function (event) {
    var request = event.request, url = new URL(request.url);
    if (request.method != 'GET' || url.origin != self.location.origin) return;
    // The folder itself is the page. Only this build's cache: one deleted meanwhile by a newer
    // build taking over is not made again, empty.
    var folder = request.mode == 'navigate' && url.pathname.slice(-1) == '/';
    event.respondWith(caches.match(folder ? 'index.html' : request, {cacheName: Cache, ignoreSearch: true}).then(function (kept) {
        return kept || fetch(request);
    }));
});
