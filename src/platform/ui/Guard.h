#pragma once
// The guard every event handler runs through. Rules broken deep down (a field refusing a value,
// a locked record, a failed file copy) are thrown as core::UserError carrying a Spanish text; the
// guard catches them and shows that text in the error box, so that no exception ever crosses the
// Qt event loop and the form goes on as if the handler had stopped at that point.
#include <QObject>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace tav::ui {

// The text to show for an exception: a UserError's message; for anything else a generic Spanish
// text (its own what() goes to the log).
QString exceptionText(const std::exception& e);

// The error box: the application's title, the error icon and "Aceptar".
void reportError(QWidget* owner, const QString& text);

// Runs handler; an exception it throws is reported in the error box (owner is the box's parent).
// Returns true when the handler ran to its end.
bool guarded(QWidget* owner, const std::function<void()>& handler);

// Connects a signal to a handler that runs through the guard. The handler may take the signal's
// arguments or none; a pointer to a member function of Owner is called on owner. The connection
// lives as long as both sender and owner.
template <class Sender, class Signal, class Owner, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Owner* owner,
                                       Handler handler) {
  static_assert(std::is_base_of_v<QWidget, Owner>, "the owner of a handler is a widget");
  return QObject::connect(sender, signal, owner, [owner, handler](auto&&... args) -> void {
    guarded(owner, [&] {
      if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Owner*, decltype(args)...>)
          std::invoke(handler, owner, std::forward<decltype(args)>(args)...);
        else
          std::invoke(handler, owner);
      } else {
        if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
          std::invoke(handler, std::forward<decltype(args)>(args)...);
        else
          std::invoke(handler);
      }
    });
  });
}

}  // namespace tav::ui
