#include "gui/main_window.h"

#include "base/encoding.h"

namespace raku {

namespace {

// So many drawings waiting are worth the fonts: they are done, and the
// memory they hold freed.
constexpr std::size_t kMaxDeferred = 4096;

}  // namespace

MainWindow::MainWindow() : caption(Sj("らくぽ")) {}
MainWindow::~MainWindow() = default;

void MainWindow::CentreOn(int screenWidth, int screenHeight) {
  left = (screenWidth - clientWidth_) / 2;
  top = (screenHeight - clientHeight_) / 2;
}

void MainWindow::SetClientSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width == clientWidth_ && height == clientHeight_) return;
  clientWidth_ = width;
  clientHeight_ = height;
  std::uint32_t fill = background;
  Draw([width, height, fill](MainWindow& w) { w.canvas_->Resize(width, height, fill); });
}

void MainWindow::Draw(std::function<void(MainWindow&)> drawing) {
  if (canvas_) {
    drawing(*this);
    Changed();
    return;
  }
  deferred_.push_back(std::move(drawing));
  if (deferred_.size() >= kMaxDeferred) Materialise();
}

void MainWindow::Clear(std::uint32_t colour) {
  background = colour;
  if (!canvas_) {
    // Nothing drawn before a clear can show: start over from a plain canvas
    // of the current size.
    deferred_.clear();
    startWidth_ = clientWidth_;
    startHeight_ = clientHeight_;
    startBackground_ = colour;
    textX_ = textY_ = 10;
    return;
  }
  canvas_->Fill(colour);
  textX_ = textY_ = 10;
  Changed();
}

void MainWindow::Materialise() {
  if (canvas_) return;
  canvas_ = NewCanvas(startWidth_, startHeight_, startBackground_);
  std::vector<std::function<void(MainWindow&)>> drawings;
  drawings.swap(deferred_);
  for (auto& d : drawings) d(*this);
  Changed();
}

Canvas& MainWindow::TheCanvas() {
  Materialise();
  return *canvas_;
}

int MainWindow::TextX() {
  Materialise();
  return textX_;
}

int MainWindow::TextY() {
  Materialise();
  return textY_;
}

}  // namespace raku

#include "core/raku.h"

namespace raku {

namespace {

// Marks the window of an interpreter as placed on its screen.
struct MainWindowHolder {
  MainWindow window;
  bool placed = false;
};

}  // namespace

MainWindow& MainWindowOf(TRakuBase& r) {
  auto& holder = r.FamilyState<MainWindowHolder>();
  if (!holder.placed) {
    holder.window.CentreOn(r.host.ScreenWidth(), r.host.ScreenHeight());
    holder.placed = true;
  }
  return holder.window;
}

}  // namespace raku
