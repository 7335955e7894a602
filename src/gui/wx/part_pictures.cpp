// The parts that show pictures: images and the canvas of forms (their
// canvases, gui/part_surfaces.h), animations (their frame files); and the
// scroll bar.
#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>

#include <map>

#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/picture_files.h"
#include "gui/wx/canvas_view.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"

namespace raku {

namespace {

// A picture file as the toolkit draws it; an invalid bitmap when the file
// cannot be read (the script heard of that when it set the picture).
wxBitmap BitmapOf(const std::string& name) {
  // Never destroyed: bitmaps must not outlive the toolkit, which ends
  // before static objects do.
  static auto& cache = *new std::map<std::string, wxBitmap>;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  wxBitmap bitmap;
  if (PartHost() && !name.empty()) {
    try {
      Picture p = LoadPicture(PartHost()->Interpreter(), name);
      if (!p.Empty()) {
        wxImage image(p.width, p.height, false);
        unsigned char* out = image.GetData();
        for (int y = 0; y < p.height; ++y)
          for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.At(x, y);
            *out++ = px[2];
            *out++ = px[1];
            *out++ = px[0];
          }
        bitmap = wxBitmap(image);
      }
    } catch (...) {
      // Not a picture: nothing is shown.
    }
  }
  cache[name] = bitmap;
  return bitmap;
}

wxColour ColourOf(std::int64_t number, const wxColour& otherwise) {
  if (number < 0) return otherwise;
  auto c = static_cast<std::uint32_t>(number);
  return wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

// Paints one picture at (0,0), or stretched over the panel, on the
// background colour.
class PicturePanel : public wxPanel {
 public:
  PicturePanel(wxWindow* parent, int number) : wxPanel(parent, wxID_ANY), number_(number) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PicturePanel::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip();
      Refresh(false);
    });
  }
  void ShowPicture(const std::string& picture, bool stretch, wxColour background) {
    if (picture == picture_ && stretch == stretch_ && background == background_) return;
    picture_ = picture;
    bitmap_ = BitmapOf(picture);
    stretch_ = stretch;
    background_ = background;
    Refresh(false);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(background_));
    dc.Clear();
    if (!bitmap_.IsOk()) return;
    wxSize s = GetClientSize();
    if (stretch_ && s.x > 0 && s.y > 0 && s != bitmap_.GetSize())
      dc.DrawBitmap(wxBitmap(bitmap_.ConvertToImage().Scale(s.x, s.y, wxIMAGE_QUALITY_BILINEAR)), 0, 0);
    else
      dc.DrawBitmap(bitmap_, 0, 0);
  }

  int number_;
  std::string picture_;
  wxBitmap bitmap_;
  bool stretch_ = false;
  wxColour background_ = *wxWHITE;
};

// An image's picture or a form's canvas: the part's canvas as it stands,
// on the background colour beyond it.
class CanvasPanel : public wxPanel {
 public:
  CanvasPanel(wxWindow* parent, int number) : wxPanel(parent, wxID_ANY), number_(number) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CanvasPanel::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip();
      Refresh(false);
    });
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    TObjNode* part = PartNumbered(number_);
    wxColour around = part && part->kind == kPartForm ? *wxWHITE : GetParent()->GetBackgroundColour();
    std::uint32_t back = around.Red() | around.Green() << 8 | around.Blue() << 16;
    if (part && part->background >= 0) back = static_cast<std::uint32_t>(part->background);
    PaintCanvas(dc, part ? part->canvas.get() : nullptr, back, GetClientSize(), part && part->stretch);
  }

  int number_;
};

wxWindow* MakeImage(wxWindow* parent, TObjNode& part) {
  auto* p = new CanvasPanel(parent, part.number);
  BindPartClicks(p, part.number);
  return p;
}

// An animation: its frames in turn, at its interval, as many passes as its
// repeat count allows (endless at -1 or 0).
class AnimePanel : public PicturePanel {
 public:
  AnimePanel(wxWindow* parent, int number) : PicturePanel(parent, number), number_(number) {
    timer_.Bind(wxEVT_TIMER, &AnimePanel::OnTick, this);
  }
  ~AnimePanel() override { timer_.Stop(); }
  void Apply(TObjNode& part) {
    bool framesChanged = frames_ != part.frames;
    frames_ = part.frames;
    if (framesChanged) {
      at_ = 0;
      passes_ = part.repeat;
    }
    bool run = part.running && part.visible && !frames_.empty();
    if (run && (!timer_.IsRunning() || timer_.GetInterval() != part.interval)) timer_.Start(std::max(part.interval, 1));
    if (!run && timer_.IsRunning()) timer_.Stop();
    if (!run) at_ = 0;
    ShowFrame(part);
  }

 private:
  void ShowFrame(TObjNode& part) {
    std::string frame = frames_.empty() ? part.picture : frames_[at_ % frames_.size()];
    ShowPicture(frame, part.stretch, ColourOf(part.background, GetParent()->GetBackgroundColour()));
  }
  void OnTick(wxTimerEvent&) {
    TObjNode* part = PartNumbered(number_);
    if (!part || frames_.empty()) return timer_.Stop();
    if (++at_ >= frames_.size()) {
      at_ = part->buttonStyle == 2 && frames_.size() > 1 ? 1 : 0;
      if (passes_ > 0 && --passes_ == 0) {
        part->running = false;
        timer_.Stop();
        at_ = 0;
      }
    }
    ShowFrame(*part);
  }

  int number_;
  wxTimer timer_;
  std::vector<std::string> frames_;
  std::size_t at_ = 0;
  int passes_ = 0;
};

wxWindow* MakeAnime(wxWindow* parent, TObjNode& part) {
  auto* a = new AnimePanel(parent, part.number);
  BindPartClicks(a, part.number);
  return a;
}

// The canvas may have changed whenever the part did.
void ShowImage(wxWindow* w, TObjNode&) { w->Refresh(false); }

void ShowAnime(wxWindow* w, TObjNode& part) { static_cast<AnimePanel*>(w)->Apply(part); }

// ---- scroll bar: the position counts from the minimum.

wxWindow* MakeBar(wxWindow* parent, TObjNode& part) {
  auto* bar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              part.vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
  int n = part.number;
  bar->Bind(wxEVT_SCROLL_CHANGED, [n, bar](wxScrollEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    if (!p) return;
    int position = p->minimum + bar->GetThumbPosition();
    if (position == p->position) return;
    p->position = position;
    QueueChange(n);
  });
  // Every step of a drag is a change too, as the thumb moves.
  bar->Bind(wxEVT_SCROLL_THUMBTRACK, [n, bar](wxScrollEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    if (!p || p->minimum + bar->GetThumbPosition() == p->position) return;
    p->position = p->minimum + bar->GetThumbPosition();
    QueueChange(n);
  });
  for (auto type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                    wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
    bar->Bind(type, [n, bar](wxScrollEvent& e) {
      e.Skip();
      TObjNode* p = PartNumbered(n);
      if (!p || p->minimum + bar->GetThumbPosition() == p->position) return;
      p->position = p->minimum + bar->GetThumbPosition();
      QueueChange(n);
    });
  return bar;
}

void ShowBar(wxWindow* w, TObjNode& part) {
  auto* bar = static_cast<wxScrollBar*>(w);
  // 向き may turn the bar after it was made.
  if (bar->IsVertical() != part.vertical) {
    long style = bar->GetWindowStyleFlag() & ~(wxSB_VERTICAL | wxSB_HORIZONTAL);
    bar->SetWindowStyleFlag(style | (part.vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL));
    if (GTK_IS_ORIENTABLE(bar->GetHandle()))
      gtk_orientable_set_orientation(GTK_ORIENTABLE(bar->GetHandle()),
                                     part.vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
  }
  int range = std::max(part.maximum - part.minimum, 0) + 1;
  int at = std::clamp(part.position - part.minimum, 0, range - 1);
  if (bar->GetRange() != range || bar->GetThumbPosition() != at || bar->GetThumbSize() != 1)
    bar->SetScrollbar(at, 1, range, std::max(range / 10, 1));
}

void PullBar(wxWindow* w, TObjNode& part) {
  part.position = part.minimum + static_cast<wxScrollBar*>(w)->GetThumbPosition();
}

}  // namespace

wxWindow* MakePicturePanel(wxWindow* parent, int number) { return new CanvasPanel(parent, number); }

void ShowPicturePanel(wxWindow* panel, TObjNode& part) { ShowImage(panel, part); }

void RegisterPictureControls() {
  WxHost::RegisterControlMaker(kPartImage, MakeImage);
  RegisterPartView(kPartImage, {ShowImage, nullptr});
  WxHost::RegisterControlMaker(kPartAnime, MakeAnime);
  RegisterPartView(kPartAnime, {ShowAnime, nullptr});
  WxHost::RegisterControlMaker(kPartBar, MakeBar);
  RegisterPartView(kPartBar, {ShowBar, PullBar});
}

}  // namespace raku
