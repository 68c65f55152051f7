/*
 * Holds the text and the wave samples that buildScroller turns into letters. It makes one letter
 * per byte up to the terminator and gives each a pointer to the shared table, which blockDepth
 * reads twice per cube, adding the entries at the letter's two phases. Including the header
 * matters: a const object at namespace scope is otherwise local to its file, and the extern
 * declarations there let other files link to both arrays. The table leaves out the 512th sample,
 * which would be 0, so a phase stepping from 510 to 0 goes from -2 straight to 2.
 */
#include "scene/scroll_text.hpp"

// Written as pieces of one line: there is no line break in the text itself.
// The last piece is the 16 spaces that let the end leave the screen before the loop.
const char scrollText[] =
    "Hello and welcome to Quillmere! Just sit back, turn the sound up and let the letters roll "
    "by. Yes, every lit cell of every letter you see is a miniature cube, drawn as a dimmed "
    "face with bright edges, and each cube takes the next colour from a rainbow that runs from "
    "deep red through orange, yellow, green and blue to violet. Enjoy the shimmer. The rows "
    "sway in depth on a gentle sine wave, and the line leans back, so the lower rows get "
    "closer to you. In the background plays an XM module, mixed by our own little player in "
    "16-bit stereo at 44100 Hz - drums, bass and a catchy melody or two (plus a lot of joy). "
    "Nothing to click, nothing to configure. So just watch, listen and relax. By the way, all "
    "the letters were hand-drawn on a grid 10 rows tall, with a heart $ and a smiling face [ "
    "hidden among them. Rainbow colours + swaying cubes + a tracker tune, that's recipe #1 for "
    "a happy evening. Greetings go out to everyone who keeps the old demo spirit alive, to all "
    "who still love OpenGL 1.1 and its immediate-mode quads, to the FastTracker crowd who "
    "taught a generation to count in hexadecimal. And to you for giving us a few quiet minutes "
    "of your day. Cheers from the Windows corner! The scroll text now loops, so thank you for "
    "watching and listening! [$%>[$%>[$"
    "                ";

// Adjacent literals join into one array with a single terminator, so sizeof gives 1,284 + 1 =
// 1,285. The check has to stand here, because the header declares the array without a size and
// sizeof would not compile elsewhere. Any edit that changes the length must change
// kScrollTextLength too, or the build stops. Only bytes are counted: a character encoded as two
// bytes would become two letters, and a zero inside the text would pass yet end the scroll early,
// since buildScroller measures with strlen. Of the closing spaces, 15 precede the last letter,
// which puts 120 units between the first space and the wrap test.
static_assert(sizeof(scrollText) == kScrollTextLength + 1, "the text is 1,284 characters long");

// entries[i] = round(128 * sin(2 * pi * (i + 1) / 512)), 16 to a line; none lies on a tie.
const WaveTable waveTable = {{
       2,    3,    5,    6,    8,    9,   11,   13,   14,   16,   17,   19,   20,   22,   23,   25,
      27,   28,   30,   31,   33,   34,   36,   37,   39,   40,   42,   43,   45,   46,   48,   49,
      50,   52,   53,   55,   56,   58,   59,   60,   62,   63,   64,   66,   67,   68,   70,   71,
      72,   74,   75,   76,   78,   79,   80,   81,   82,   84,   85,   86,   87,   88,   89,   91,
      92,   93,   94,   95,   96,   97,   98,   99,  100,  101,  102,  103,  104,  105,  106,  106,
     107,  108,  109,  110,  111,  111,  112,  113,  114,  114,  115,  116,  116,  117,  118,  118,
     119,  119,  120,  121,  121,  122,  122,  122,  123,  123,  124,  124,  125,  125,  125,  126,
     126,  126,  126,  127,  127,  127,  127,  127,  128,  128,  128,  128,  128,  128,  128,  128,
     128,  128,  128,  128,  128,  128,  128,  127,  127,  127,  127,  127,  126,  126,  126,  126,
     125,  125,  125,  124,  124,  123,  123,  122,  122,  122,  121,  121,  120,  119,  119,  118,
     118,  117,  116,  116,  115,  114,  114,  113,  112,  111,  111,  110,  109,  108,  107,  106,
     106,  105,  104,  103,  102,  101,  100,   99,   98,   97,   96,   95,   94,   93,   92,   91,
      89,   88,   87,   86,   85,   84,   82,   81,   80,   79,   78,   76,   75,   74,   72,   71,
      70,   68,   67,   66,   64,   63,   62,   60,   59,   58,   56,   55,   53,   52,   50,   49,
      48,   46,   45,   43,   42,   40,   39,   37,   36,   34,   33,   31,   30,   28,   27,   25,
      23,   22,   20,   19,   17,   16,   14,   13,   11,    9,    8,    6,    5,    3,    2,    0,
      -2,   -3,   -5,   -6,   -8,   -9,  -11,  -13,  -14,  -16,  -17,  -19,  -20,  -22,  -23,  -25,
     -27,  -28,  -30,  -31,  -33,  -34,  -36,  -37,  -39,  -40,  -42,  -43,  -45,  -46,  -48,  -49,
     -50,  -52,  -53,  -55,  -56,  -58,  -59,  -60,  -62,  -63,  -64,  -66,  -67,  -68,  -70,  -71,
     -72,  -74,  -75,  -76,  -78,  -79,  -80,  -81,  -82,  -84,  -85,  -86,  -87,  -88,  -89,  -91,
     -92,  -93,  -94,  -95,  -96,  -97,  -98,  -99, -100, -101, -102, -103, -104, -105, -106, -106,
    -107, -108, -109, -110, -111, -111, -112, -113, -114, -114, -115, -116, -116, -117, -118, -118,
    -119, -119, -120, -121, -121, -122, -122, -122, -123, -123, -124, -124, -125, -125, -125, -126,
    -126, -126, -126, -127, -127, -127, -127, -127, -128, -128, -128, -128, -128, -128, -128, -128,
    -128, -128, -128, -128, -128, -128, -128, -127, -127, -127, -127, -127, -126, -126, -126, -126,
    -125, -125, -125, -124, -124, -123, -123, -122, -122, -122, -121, -121, -120, -119, -119, -118,
    -118, -117, -116, -116, -115, -114, -114, -113, -112, -111, -111, -110, -109, -108, -107, -106,
    -106, -105, -104, -103, -102, -101, -100,  -99,  -98,  -97,  -96,  -95,  -94,  -93,  -92,  -91,
     -89,  -88,  -87,  -86,  -85,  -84,  -82,  -81,  -80,  -79,  -78,  -76,  -75,  -74,  -72,  -71,
     -70,  -68,  -67,  -66,  -64,  -63,  -62,  -60,  -59,  -58,  -56,  -55,  -53,  -52,  -50,  -49,
     -48,  -46,  -45,  -43,  -42,  -40,  -39,  -37,  -36,  -34,  -33,  -31,  -30,  -28,  -27,  -25,
     -23,  -22,  -20,  -19,  -17,  -16,  -14,  -13,  -11,   -9,   -8,   -6,   -5,   -3,   -2,
}};
