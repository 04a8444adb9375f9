/*
 * Builds message-map rows, wrapping handlers that return nothing so that each row answers 0 as its
 * result.
 */
#include "tool/ui/dialog.h"

namespace qx::tool::ui {

MessageMapEntry OnMessage(Message message, std::function<void(int32_t id)> handler) {
  // Non-command rows keep the id range 0..0, which Dispatch ignores for them; the id still reaches
  // the handler.
  return {message, 0, 0, [handler = std::move(handler)](int32_t id) {
            handler(id);
            return 0;
          }};
}

MessageMapEntry OnMessageResult(Message message, std::function<int32_t(int32_t id)> handler) {
  return {message, 0, 0, std::move(handler)};
}

// A single command is a range of one id, and the id is dropped before the handler is called.
MessageMapEntry OnCommand(int32_t id, std::function<void()> handler) {
  return {Message::kCommand, id, id, [handler = std::move(handler)](int32_t) {
            handler();
            return 0;
          }};
}

MessageMapEntry OnCommandRange(int32_t firstId, int32_t lastId, std::function<void(int32_t id)> handler) {
  return {Message::kCommand, firstId, lastId, [handler = std::move(handler)](int32_t id) {
            handler(id);
            return 0;
          }};
}

}  // namespace qx::tool::ui
