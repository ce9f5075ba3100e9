// The game service in a web page: the address the site's own configuration
// gives (web/page/online.js reads config.json and sets Module.zqOnlineBase;
// nothing of the page's address can set it, so a link cannot send a
// player's password elsewhere), requests through the browser's fetch, and the
// sign-in as an HTML form over the canvas (a phone's keyboard and password
// managers work there).
#pragma once

#include "session/GameSession.h"
#include "session/Options.h"

namespace web {

// `options` with the site's game service, if its configuration names one.
session::Options withSiteOnline(session::Options options);

// fetch and the HTML form, for the session's online host.
session::GameSession::OnlineHooks onlineHooks();

}  // namespace web
