// Keeps the page's files so that the game starts without the network once it has been loaded.
// package-web.sh writes the build's version (a hash of its files) and the files' list below: a new
// build is a new cache, filled whole before it is used, and the old ones go once it takes over.
var Version = '@VERSION@';
var Files = [@FILES@];
var Cache = 'velkaron-' + Version;

self.addEventListener('install', function (event) {
    // Straight from the server, never from the browser's HTTP cache: no file of an older build.
    event.waitUntil(caches.open(Cache).then(function (cache) {
        return cache.addAll(Files.map(function (file) { return new Request(file, {cache: 'reload'}); }));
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
    if (event.data == 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
    var request = event.request, url = new URL(request.url);
    if (request.method != 'GET' || url.origin != self.location.origin) return;
    // The folder itself is the page.
    var folder = request.mode == 'navigate' && url.pathname.slice(-1) == '/';
    event.respondWith(caches.open(Cache).then(function (cache) {
        return cache.match(folder ? 'index.html' : request, {ignoreSearch: true});
    }).then(function (kept) {
        return kept || fetch(request);
    }));
});
