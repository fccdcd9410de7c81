#pragma once
// Numbers of the artwork resources (pictures stored as BMP picture bytes).
#define ARTWORK_ACTION_BAR 101
#define ARTWORK_NOTICE_BAR 102
#define ARTWORK_BACK_NORMAL 111
#define ARTWORK_BACK_HOT 112
#define ARTWORK_SAVE_AS_NORMAL 113
#define ARTWORK_SAVE_AS_HOT 114
#define ARTWORK_DISCARD_NORMAL 115
#define ARTWORK_DISCARD_HOT 116
#define ARTWORK_OK_NORMAL 117
#define ARTWORK_OK_HOT 118
