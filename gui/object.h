#pragma once

#include <string>

namespace gui {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A click or other plain event: a method taking the sender, bound to its object.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  template <class C>
  TNotifyEvent(C* object, void (C::*method)(TObject* Sender))
      : object_(object), method_(static_cast<Method>(method)) {}

  explicit operator bool() const { return object_ != nullptr && method_ != nullptr; }
  void operator()(TObject* Sender) const { (object_->*method_)(Sender); }

 private:
  using Method = void (TObject::*)(TObject*);
  TObject* object_ = nullptr;
  Method method_ = nullptr;
};

class TComponent : public TObject {
 public:
  std::string Name;
};

}  // namespace gui
