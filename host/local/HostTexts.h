// The host's own words on its screens, in the player's language.
#pragma once

namespace host {

// Holds the words the host draws on its own screens as one record of C strings, filled once for
// English and once for Spanish as compile-time constants. HostServices::texts() returns one of the
// two by reference according to spanish(), and the screen code copies the strings it needs into
// overlay panels. Entries containing %d or %s are printf-style formats, so both languages must
// keep the same conversions in the same order.
struct HostTexts {
    const char* achievements;
    const char* leaderboard;
    const char* noScores;
    const char* notSignedIn;
    const char* close;
    const char* purchaseTitle;
    const char* purchaseLine;   // "%d coins for %s"
    const char* sandboxNote;
    const char* buy;
    const char* cancel;
    const char* adTitle;
    const char* adNote;
    // The game service's screens.
    const char* signInTitle;
    const char* nameLabel;
    const char* passwordLabel;
    const char* signInButton;
    const char* createButton;
    const char* signingIn;
    const char* wrongNameOrPassword;
    const char* nameTaken;
    // The limits quoted in the texts for this and the next entry are plain words, not derived from
    // a constant, so changing them means editing both tables by hand.
    const char* badName;
    const char* badPassword;
    const char* tooManyTries;
    const char* unreachable;
    const char* refused;
    const char* allTime;
    const char* thisWeek;
    const char* today;
    const char* loading;
    const char* yourRank;       // "You: %d. (%d)"
    const char* noRank;
    const char* signInToRank;
    const char* queued;         // "%d reports wait to be sent."
    const char* localOnly;      // a board without a game service
};

// The strings fill the members purely by position. Two swapped strings still compile, and one left
// out shifts all later ones and leaves the last pointer null.
inline constexpr HostTexts kEnglishTexts{
    "Achievements", "Leaderboard", "No scores yet.", "Sign in to see this.", "Close",
    "Confirm purchase", "%d coins for %s", "Sandbox: no money is charged.", "Buy", "Cancel",
    "Advertisement", "An interstitial would show here.",
    "Sign in", "Name", "Password", "Sign in", "Create account", "Signing in…",
    "Wrong name or password.", "That name is taken.", "A name has 3 to 24 characters.",
    "A password has 8 to 128 characters.", "Too many tries: wait a minute.",
    "The game service cannot be reached.", "The game service refused it.",
    "All time", "This week", "Today", "Loading…", "You: %d.  %d", "You have no score here yet.",
    "Sign in to appear here.", "%d reports wait to be sent.", "Only on this computer: no game service."};

// Has to follow the member order exactly as the English table does. The rank format given 3 and
// 500 yields "Tú: 3.º  500".
inline constexpr HostTexts kSpanishTexts{
    "Logros", "Clasificación", "Aún no hay puntuaciones.", "Inicia sesión para verlo.", "Cerrar",
    "Confirmar compra", "%d monedas por %s", "Prueba: no se cobra nada.", "Comprar", "Cancelar",
    "Publicidad", "Aquí se vería un anuncio.",
    "Iniciar sesión", "Nombre", "Contraseña", "Entrar", "Crear cuenta", "Iniciando sesión…",
    "Nombre o contraseña incorrectos.", "Ese nombre ya está en uso.", "Un nombre tiene de 3 a 24 caracteres.",
    "Una contraseña tiene de 8 a 128 caracteres.", "Demasiados intentos: espera un minuto.",
    "No se puede conectar con el servicio de juego.", "El servicio de juego lo ha rechazado.",
    "Siempre", "Esta semana", "Hoy", "Cargando…", "Tú: %d.º  %d", "Aún no tienes puntuación aquí.",
    "Inicia sesión para aparecer aquí.", "%d avisos esperan a enviarse.",
    "Solo en este equipo: sin servicio de juego."};

}  // namespace host
