// The page's text field as the name prompt uses it (src/platform/web/PageTextField.cpp), linked in
// by web/web.cmake. The page (web/velkaron-touch.js) sets Module.textField; without it the prompt
// keeps to the keys.
mergeInto(LibraryManager.library, {
    // prompt: the box's words, the field's label (without them, "Your name").
    velkaron_page_text_open: function(text, maxLength, prompt) {
        if (Module.textField) Module.textField.open(UTF8ToString(text), maxLength, prompt ? UTF8ToString(prompt) : '');
    },

    velkaron_page_text_take: function(buffer, size) {
        var text = Module.textField ? Module.textField.take() : null;
        if (typeof text != 'string') return -1;
        return stringToUTF8(text, buffer, size);
    },

    velkaron_page_text_close: function() {
        if (Module.textField) Module.textField.close();
    },
});
