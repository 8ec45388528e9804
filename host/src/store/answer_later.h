#pragma once
// File work off the UI thread: the page's request is answered once it is done.
#include <functional>

#include "base/background.h"
#include "base/result.h"
#include "bridge/command.h"

namespace kivora {

// Runs `work` on `background` and answers its result through `reply` on the UI thread; an
// exception thrown by the work is answered as its text.
void answer_later(Background& background, const bridge::Reply& reply, std::function<Result<bridge::Json>()> work);

}  // namespace kivora
