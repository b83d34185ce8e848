// The page's side of playing by touch (web/index.html): the buttons beside the game, shown once the
// screen is touched, the name prompt's own text field, where a phone's keyboard and input methods
// type, and the game standing still while a phone is held upright. Steering and firing with fingers
// on the game itself are the program's (SDL's finger events, src/platform/sdl/SdlInput.cpp).
(function () {
    var body = document.body;
    var canvas = document.getElementById('canvas');
    var field = document.getElementById('name');
    var label = document.getElementById('name-label');

    // Touch shows the buttons; the layout makes room for them.
    window.addEventListener('touchstart', function () {
        if (body.classList.contains('touch')) return;
        body.classList.add('touch');
        window.dispatchEvent(new Event('resize'));
    }, {capture: true, passive: true});

    // A button is its key: pressed while the finger is on it, as the keyboard's key would be.
    var keys = {
        Enter: {key: 'Enter', code: 'Enter', keyCode: 13},
        F2: {key: 'F2', code: 'F2', keyCode: 113},
        F3: {key: 'F3', code: 'F3', keyCode: 114},
        Space: {key: ' ', code: 'Space', keyCode: 32},
    };
    function send(type, name) {
        var k = keys[name];
        var event = new KeyboardEvent(type, {key: k.key, code: k.code, keyCode: k.keyCode, which: k.keyCode,
                                             bubbles: true, cancelable: true});
        // Older engines leave the legacy codes out of the event's init: the program reads them.
        if (event.keyCode != k.keyCode) {
            Object.defineProperty(event, 'keyCode', {get: function () { return k.keyCode; }});
            Object.defineProperty(event, 'which', {get: function () { return k.keyCode; }});
        }
        window.dispatchEvent(event);
    }
    Array.prototype.forEach.call(document.querySelectorAll('button[data-key]'), function (button) {
        var name = button.getAttribute('data-key'), pointer = null;
        button.addEventListener('pointerdown', function (event) {
            // No focus for the button: the name field keeps the keyboard.
            event.preventDefault();
            if (pointer !== null) return;
            pointer = event.pointerId;
            try {
                button.setPointerCapture(pointer);
            } catch (error) {
            }
            button.classList.add('held');
            send('keydown', name);
        });
        function release(event) {
            if (event.pointerId !== pointer) return;
            pointer = null;
            button.classList.remove('held');
            // Full screen may be asked for only while handling the player's own input: the program's
            // request, made when it saw F3, is carried out as this key goes up.
            send('keyup', name);
        }
        button.addEventListener('pointerup', release);
        button.addEventListener('pointercancel', release);
        button.addEventListener('lostpointercapture', release);
        button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    });

    // Keys down now, so that the prompt ignores those already held when it opens (Space held to
    // fire as the ship died), as the program's own prompt does.
    var down = {}, heldAtOpen = {};
    window.addEventListener('keydown', function (event) { down[event.code] = true; }, true);
    window.addEventListener('keyup', function (event) {
        delete down[event.code];
        delete heldAtOpen[event.code];
    }, true);

    // The field's typing is the field's: the program hears only Enter and Esc, which close the
    // prompt, and every key let go. Its text reaches the prompt through take().
    var changed = false;
    field.addEventListener('keydown', function (event) {
        if (heldAtOpen[event.code]) {
            event.preventDefault();
            event.stopPropagation();
            return;
        }
        if (event.key != 'Enter' && event.key != 'Escape') event.stopPropagation();
    });
    field.addEventListener('keypress', function (event) { event.stopPropagation(); });
    field.addEventListener('input', function () { changed = true; });
    field.addEventListener('compositionend', function () { changed = true; });

    Module.textField = {
        // prompt: the box's own words over the field ("Enter Your Name", "Rank ...").
        open: function (text, maxLength, prompt) {
            label.textContent = prompt || 'Your name';
            heldAtOpen = {};
            for (var code in down) heldAtOpen[code] = true;
            field.value = text;
            if (maxLength > 0) field.maxLength = maxLength; else field.removeAttribute('maxlength');
            changed = false;
            body.classList.add('naming');
            field.focus({preventScroll: true});
            field.select();
        },
        take: function () {
            if (!changed) return null;
            changed = false;
            return field.value;
        },
        close: function () {
            body.classList.remove('naming');
            field.blur();
            canvas.focus();
        },
    };

    // Held upright, behind the notice to turn the phone (fit() in index.html marks the body), the game
    // stands still as in a hidden tab: no frame runs (the frame loop waits in Module.holdFrames,
    // velkaron-library.js) and the window loses the keyboard, so that no key stays held. The fingers
    // on the game are lifted for it once the keyboard is gone: without it the program forgets them and
    // what their drag still owed (src/platform/sdl/SdlInput.cpp). A finger down at the turn stays the
    // page's until it leaves the screen. Turned back, the game goes on from where it stood.
    var onCanvas = {}, stale = {}, lifting = false;
    function touches(list) {
        return Array.prototype.slice.call(list);
    }
    function sieve(event) {
        if (lifting) return;
        var changed = touches(event.changedTouches);
        var fresh = changed.filter(function (touch) { return !stale[touch.identifier]; });
        changed.forEach(function (touch) {
            if (event.type == 'touchend' || event.type == 'touchcancel') {
                delete onCanvas[touch.identifier];
                delete stale[touch.identifier];
            } else if (touch.target === canvas) {
                onCanvas[touch.identifier] = touch;
            }
        });
        if (fresh.length == changed.length) return;
        event.stopImmediatePropagation();
        if (event.cancelable) event.preventDefault();
        if (fresh.length) {
            event.target.dispatchEvent(new TouchEvent(event.type, {touches: touches(event.touches),
                targetTouches: touches(event.targetTouches), changedTouches: fresh, bubbles: true, cancelable: true}));
        }
    }
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
        window.addEventListener(type, sieve, {capture: true, passive: false});
    });

    var held = false;
    function hold(upright) {
        if (upright == held) return;
        held = upright;
        if (upright) {
            Module.holdFrames = Module.holdFrames || [];
            window.dispatchEvent(new FocusEvent('blur'));
            var down = Object.keys(onCanvas).map(function (id) { return onCanvas[id]; });
            if (down.length) {
                lifting = true;
                try {
                    canvas.dispatchEvent(new TouchEvent('touchcancel', {touches: [], targetTouches: [],
                        changedTouches: down, bubbles: true, cancelable: true}));
                } finally {
                    lifting = false;
                }
            }
            down.forEach(function (touch) { stale[touch.identifier] = true; });
            onCanvas = {};
        } else {
            window.dispatchEvent(new FocusEvent('focus'));
            var waiting = Module.holdFrames || [];
            Module.holdFrames = null;
            waiting.forEach(function (go) { go(); });
        }
    }
    function follow() {
        hold(body.classList.contains('upright'));
    }
    new MutationObserver(follow).observe(body, {attributes: true, attributeFilter: ['class']});
    follow();
})();
