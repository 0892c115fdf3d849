// The quick capture's picture of one screen, taken on the engine thread. The engine does all drawing,
// and it leaves a view nobody can see undrawn (under the help or the start page), so a picture read
// from the target as it stands shows an old frame or nothing. Instead the user-interface thread asks
// for the picture and waits; the compositor's next turn draws the screen's effect into its current
// target also when the view is covered, and takes the picture from it right after. A turn that draws
// nothing takes the target as it stands, which is then what the view shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/d3d/target_grab.h"

class YImage;

// User-interface thread. The picture of screen `screen`'s current target, drawn for this frame when
// the engine is running and not held; without a running engine, or inside a render pause, the target
// as it stands (nothing else draws into it then). Null when no picture could be taken, or the engine
// did not answer within a few seconds.
std::unique_ptr<YImage> RequestScreenPicture(int screen, const TargetGrab& grab);

// The two halves of a request, for a caller that knows the engine turns (RequestScreenPicture asks
// and waits when it does). AskScreenPicture asks the engine's next turn for the picture of screen
// `screen` (0 or 1), drawn for that turn; one request at a time. AwaitScreenPicture waits up to
// `limit` for the answer: null when the picture could not be taken or none came in time, the
// request being withdrawn then.
void AskScreenPicture(int screen, const TargetGrab& grab);
std::unique_ptr<YImage> AwaitScreenPicture(std::chrono::milliseconds limit);

// Engine thread. True while a picture of the screen is asked for: the compositor draws that screen's
// effect even when its view is covered.
bool ScreenPictureWanted(int screen);
// Engine thread, after the screen's effect has drawn into its current target: answers the request.
void TakeScreenPicture(int screen);
// Engine thread, at the start of each turn: the number of the request waiting, 0 for none.
std::uint64_t WaitingScreenPicture();
// Engine thread, at the end of each turn: answers a request the turn's drawing left waiting, when it
// is `askedBefore`, the one waiting as the turn began. A request asked while the turn ran may have come
// after the turn drew its screens: the target then holds no frame drawn for it (a covered view's stays
// black), and the next turn draws for it.
void TakeWaitingScreenPicture(std::uint64_t askedBefore);
