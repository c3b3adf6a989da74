#include "key_prompt.h"

#include "input.h"
#include "output.h"
#include "platform.h"

namespace {

int second_code = -1;  // the second code of a two-code key, once its 0 is out

// The key from the keyboard, once input holds nothing more: the rest of the
// answer's line still coming dropped, as bytes, and a LF skipped.
int pressed()
{
    input_drop_line();
    int key;
    if (input_key_held(&key))
        return key;  // came with the rest of the line
    do
        key = key_read(&second_code);
    while (key == '\n');
    return key;
}

}  // namespace

int key_prompt()
{
    if (second_code >= 0) {
        int code = second_code;
        second_code = -1;
        return code;
    }
    int key;
    if (input_key_ahead(&key))
        return key;
    // Key mode first, and the prompt written out in it, so that whatever is
    // pressed once the prompt shows is a key: none echoed, none a signal.
    bool in_mode = key_mode_enter();
    if (!output_try_flush()) {
        if (in_mode)
            key_mode_leave();
        output_failed();
    }
    if (!in_mode)
        return KEY_END;
    key = pressed();
    if (key != 0)
        second_code = -1;
    key_mode_leave();
    return key;
}
