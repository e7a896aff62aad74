/*
 * Puts the coloured tag before the message and hands it to the engine log.
 */
#include "foundation/GameLog.h"

void GameLog::Write(engine::LogLevel level, const char* color, const std::string& message,
                    const engine::GameObject* context) {
    engine::Log::Write(level, std::string("<color=") + color + ">" + LogTag + ":</color> " + message, context);
}
