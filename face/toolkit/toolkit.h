// The window toolkit the editor and its controls stand on: views, windows,
// screens, colours, images, bundle resources and mouse events, drawn with
// cairo. This header is the toolkit's whole surface.
//
// Model: views form trees with the origin of each view at its lower-left
// corner and y growing upward, in points (32-bit floats). A view marks itself
// with setNeedsDisplay(true); nothing is drawn then and there: the next
// display pass of its window (pumpEvents, Window::display, or renderView for
// a tree outside any window) calls drawRect back to front over the marked
// views. Marks made while a pass draws are kept for the next pass. Mouse
// events go to the frontmost view under the pointer; the view that took the
// press keeps the drag until the release.
//
// Where pixels go is the backend's business (backend.h): the offscreen one
// draws into image surfaces, the X11 one into windows of the X server. Views,
// images and the drawing path are the same for both.
//
// Threads: the toolkit belongs to the user-interface thread, the one that
// opened the editor. No call here may be made from the audio thread.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// ---------------------------------------------------------------- geometry

struct Point {
    float x = 0;
    float y = 0;
};

struct Size {
    float width = 0;
    float height = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool isEmpty() const { return !(width > 0 && height > 0); }
    bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The zero rectangle: as a source rectangle it stands for the whole image.
inline constexpr Rect ZeroRect{};

// ------------------------------------------------------------------ colour

struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// ------------------------------------------------------------------ images

enum class CompositingOperation : int32_t {
    Copy = 1,        // replaces the destination's pixels, alpha included
    SourceOver = 2,  // blends over what lies beneath
};

// The cairo context of the drawRect in progress, with the view's own
// coordinates set up (origin lower-left, y up, 1 unit = 1 point) and clipped
// to the area being drawn. Null outside a display pass.
cairo_t* currentContext();

// An image made by reference to a file: the pixels are read at the first draw
// (or the first pixelSize). A file that is missing or unreadable makes an
// image that draws nothing; nothing is reported.
class Image {
public:
    static std::shared_ptr<Image> initByReferencingFile(const std::string& path);
    ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& path() const { return pathString; }
    // Decodes if needed. False when the file could not be read.
    bool isValid() const;
    // In pixels; 0 by 0 for an invalid image.
    Size pixelSize() const;

    // Draws the source part (ZeroRect: the whole image) scaled into dst of the
    // current drawing context, with the operation, at the opacity `fraction`.
    void drawInRect(Rect dst, Rect src, CompositingOperation op, float fraction) const;

private:
    explicit Image(std::string path);
    struct Decoded;
    std::string pathString;
    mutable std::unique_ptr<Decoded> decoded;
};

using ImagePtr = std::shared_ptr<Image>;

// ----------------------------------------------------------------- bundles

// A bundle folder, in one of two layouts:
//   NAME.vst/Contents/{x86_64-linux/X.so, Resources}   (a VST 2 bundle)
//   NAME.lv2/{X.so, Resources}                         (an LV2 bundle: flat)
// A folder whose name ends in ".lv2" is flat; any other has Contents/.
class Bundle {
public:
    // The bundle that holds the code this toolkit is linked into: found from
    // the code's own address (never from the host's executable or the working
    // directory). An empty bundle when the code is not inside one.
    static Bundle bundleForClass();
    // A bundle by its folder (NAME.vst, NAME.lv2), for tools, tests and
    // hosts that say where the bundle is.
    static Bundle bundleWithPath(std::string bundlePath);
    // For executables that are not inside a bundle (tests, tools): from now
    // on bundleForClass() answers this folder; "" goes back to the code's
    // own address. Read from nothing else (no environment variable).
    static void setBundleForClassOverride(std::string bundlePath);

    const std::string& bundlePath() const { return path; }
    // bundlePath/Contents/Resources, or bundlePath/Resources for NAME.lv2.
    std::string resourcePath() const;
    // An image of any type the toolkit reads (.png), or "" when there is none.
    std::string pathForImageResource(const std::string& name) const;
    // The file name.type in the resources, or "" when there is none.
    std::string pathForResource(const std::string& name, const std::string& type) const;

private:
    std::string path;
};

// ------------------------------------------------------------------ events

class Window;

// MouseMoved: the pointer moved over the window with no button held.
// MouseExited: the pointer left the window. ScrollWheel: one notch of the
// wheel (scrollingDeltaY +1 away from the user, -1 towards).
enum class EventType { MouseDown, MouseDragged, MouseUp, MouseMoved, MouseExited, ScrollWheel };

// Keys held while the event happened.
enum EventModifierFlags : uint32_t {
    EventModifierShift = 1 << 0,
};

class Event {
public:
    Event(EventType type, Point locationInWindow, Window* window = nullptr,
          uint32_t modifierFlags = 0, int32_t clickCount = 1, float scrollingDeltaY = 0)
        : typeValue(type),
          location(locationInWindow),
          windowPtr(window),
          modifierFlagsValue(modifierFlags),
          clickCountValue(clickCount),
          scrollingDeltaYValue(scrollingDeltaY) {}
    EventType type() const { return typeValue; }
    // Points in the coordinates of the window's content (origin lower-left).
    Point locationInWindow() const { return location; }
    Window* window() const { return windowPtr; }
    uint32_t modifierFlags() const { return modifierFlagsValue; }
    // Presses in quick succession at about the same place: 2 for the second
    // press of a double-click. 1 for anything but a press.
    int32_t clickCount() const { return clickCountValue; }
    float scrollingDeltaY() const { return scrollingDeltaYValue; }

private:
    EventType typeValue;
    Point location;
    Window* windowPtr;
    uint32_t modifierFlagsValue;
    int32_t clickCountValue;
    float scrollingDeltaYValue;
};

// ------------------------------------------------------------------- views

class Layer {
public:
    void setBackgroundColor(Color c) { background = c; }
    Color backgroundColor() const { return background; }
    void setCornerRadius(float r) { cornerRadiusValue = r; }
    float cornerRadius() const { return cornerRadiusValue; }

private:
    Color background = Color::clearColor();
    float cornerRadiusValue = 0;
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame);  // initWithFrame:
    virtual ~View();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame() const { return frameRect; }
    void setFrame(Rect frame);
    Rect bounds() const { return {0, 0, frameRect.width, frameRect.height}; }

    View* superview() const { return superviewPtr; }
    // The window whose content holds this view, or null.
    Window* window() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviewsList; }

    // In front of all other children. A child that has a parent leaves it first.
    void addSubview(std::shared_ptr<View> child);
    // addSubview:positioned:below relativeTo:none: behind all other children.
    void addSubviewBelowAll(std::shared_ptr<View> child);
    void removeFromSuperview();

    // Marks the whole view for the next display pass (false clears the mark).
    void setNeedsDisplay(bool flag);
    bool needsDisplay() const { return needsDisplayFlag; }

    // Drawing, in the view's own coordinates into currentContext().
    virtual void drawRect(Rect dirtyRect);

    // Mouse. The defaults do nothing.
    virtual void mouseDown(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseUp(const Event& event);
    // The pointer came onto this view (it became the frontmost view under
    // the pointer) and went off it again, pressed or not.
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    // A wheel notch over this view; the default hands it to the superview.
    virtual void scrollWheel(const Event& event);
    virtual bool acceptsFirstMouse(const Event* event);  // default false
    virtual bool mouseDownCanMoveWindow() const;         // default true

    // convertPoint:fromView:none: a point in window coordinates into this
    // view's. Outside a window the root of the view's tree stands for the
    // window's content.
    Point convertPointFromWindow(Point p) const;
    Point convertPointToWindow(Point p) const;

    // The frontmost view at p (in this view's superview's coordinates), this
    // view or a descendant, or null.
    View* hitTest(Point p);

    void setWantsLayer(bool flag);
    bool wantsLayer() const { return wantsLayerFlag; }
    Layer* layer() { return wantsLayerFlag ? &layerValue : nullptr; }

private:
    friend class DisplayPass;
    friend class Window;
    void insertSubview(std::shared_ptr<View> child, bool atBack);

    Rect frameRect;
    View* superviewPtr = nullptr;
    Window* hostWindow = nullptr;  // set on a window's content view only
    std::vector<std::shared_ptr<View>> subviewsList;
    bool needsDisplayFlag = true;
    bool wantsLayerFlag = false;
    Layer layerValue;
};

using ViewPtr = std::shared_ptr<View>;

// ----------------------------------------------------------------- screens

// A screen's frame is in the display's pixels, which are its points at a
// backing scale of 1; a window of backing scale s has its frame in screen
// points of its own, the pixels divided by s.
class Screen {
public:
    explicit Screen(Rect frame) : frameRect(frame) {}
    Rect frame() const { return frameRect; }
    // The screen that holds the key window, or the first: null with no screen.
    static std::shared_ptr<Screen> mainScreen();
    static std::vector<std::shared_ptr<Screen>> screens();
    // The pixels per point the user asked of the display, when asked: on
    // X11 the resource Xft.dpi over 96, read from the server's resource
    // string (the root window's RESOURCE_MANAGER) on our own connection at
    // each call. Nothing when the resource is not set or there is no display.
    static std::optional<double> resourceScaleFactor();

private:
    Rect frameRect;
};

using ScreenPtr = std::shared_ptr<Screen>;

// ----------------------------------------------------------------- windows

enum WindowStyleMask : uint32_t {
    WindowStyleTitled = 1 << 0,
    WindowStyleClosable = 1 << 1,
    WindowStyleMiniaturizable = 1 << 2,
    WindowStyleResizable = 1 << 3,
};

enum BackingStoreType : int32_t { BackingStoreBuffered = 2 };

// CGWindowLevelForKey: key 5 is the floating-window level.
int32_t windowLevelForKey(int32_t key);
inline constexpr int32_t kFloatingWindowLevelKey = 5;

class NativeWindow;  // the backend's side of a window (backend.h)

class Window : public std::enable_shared_from_this<Window> {
public:
    // initWithContentRect:styleMask:backing:defer:screen:. The content
    // rectangle is in screen coordinates, origin lower-left; the frame adds
    // the title bar of a titled window.
    static std::shared_ptr<Window> create(Rect contentRect, uint32_t styleMask, int32_t backing,
                                          bool defer, ScreenPtr screen);
    // initWithWindowRef:. A window only for a handle that is a window
    // reference (windowRef() of a live window not yet closed); null for anything else
    // (a parent view's handle, an X11 window id, null). Never dereferences
    // an unknown handle.
    static std::shared_ptr<Window> initWithWindowRef(void* handle);
    virtual ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A handle of the kind a host passes for its own window (floating mode).
    void* windowRef();
    // The platform's id of the window, for a host that takes our window as a
    // native one (an X window id); 0 offscreen, once closed, or once the
    // platform destroyed it.
    uintptr_t nativeId() const;

    // The title the window manager shows for a window of our own.
    void setTitle(const std::string& title);
    const std::string& title() const { return titleString; }

    Rect frame() const { return frameRect; }
    Rect contentRect() const;  // the frame less the title bar
    void setFrame(Rect frame, bool display, bool animate);
    uint32_t styleMask() const { return styleMaskValue; }

    View* contentView() const { return contentViewPtr.get(); }
    void setContentView(ViewPtr view);

    void setLevel(int32_t level);
    int32_t level() const { return levelValue; }
    void setBackgroundColor(Color c);
    Color backgroundColor() const { return background; }
    void setOpaque(bool opaque);
    bool isOpaque() const { return opaque; }

    // Draws every marked view now.
    void display();
    void setAutodisplay(bool flag) { autodisplay = flag; }
    bool isAutodisplay() const { return autodisplay; }

    void makeKeyAndOrderFront(void* sender);
    void orderOut(void* sender);
    bool isVisible() const { return visible; }
    // Removes the window from the screen for good. Subclasses extend it and
    // call the base; the user's close button runs it too.
    virtual void close();
    bool isClosed() const { return closed; }

    // Delivers a mouse event at a point of the content (points, origin
    // lower-left) as the toolkit does for real input: the press goes to the
    // frontmost view under it, which keeps the drag until the release. A
    // press into a window that is not the key window makes it key and
    // reaches the view only if the view accepts the first mouse. A wheel
    // notch goes to the frontmost view under the pointer. Every event with
    // a place (and MouseExited) also moves the hover: the view that was
    // frontmost under the pointer before is sent mouseExited, the one that
    // is now mouseEntered.
    void sendEvent(const Event& event);
    void sendMouseEvent(EventType type, Point locationInWindow);
    bool isKeyWindow() const;

    // Pixels per point of the window's content: 1, or 2 on a dense screen.
    // Views, frames and events stay in points whatever it is; what changes
    // is the platform's side: a window of ours becomes scale times its
    // content in pixels, and the frame of a window that is the platform's
    // (a host's) keeps its pixel size, divided by the scale. The first
    // value is the backend's (1 on X11). Set it before the window shows.
    void setBackingScale(double scale);
    double backingScale() const { return backingScaleValue; }

    NativeWindow* native() const { return nativePtr.get(); }

protected:
    Window(Rect contentRect, uint32_t styleMask);

private:
    friend class Backend;
    friend class DisplayPass;
    // A window whose native side the backend hands in (a foreign window).
    Window(Rect contentRect, uint32_t styleMask, std::unique_ptr<NativeWindow> native);
    void registerLive();
    void moveHover(const Event& event);

    Rect frameRect;
    uint32_t styleMaskValue;
    ViewPtr contentViewPtr;
    int32_t levelValue = 0;
    Color background = Color::clearColor();
    bool opaque = true;
    bool autodisplay = true;
    bool visible = false;
    bool closed = false;
    std::string titleString;
    std::weak_ptr<View> mouseOwner;  // the view that took the press
    std::weak_ptr<View> hoverView;   // the frontmost view under the pointer
    double backingScaleValue = 1.0;
    std::unique_ptr<NativeWindow> nativePtr;
    cairo_surface_t* surface = nullptr;  // the backing image of the display passes
};

using WindowPtr = std::shared_ptr<Window>;

// ------------------------------------------------- handles and the event pump

// A host's editor handle that names a parent view: a view's handleForView(),
// or, on a backend with native windows, a native window id (which becomes a
// view standing for that window, with a window of its own whose content is
// itself: its frame is the host window's geometry when taken, resizing it
// resizes the host's window, and the host's own resizes are not followed, so
// that a host answering our size with its own cannot loop). Null for null
// and for anything the toolkit cannot take as a view.
ViewPtr viewForHandle(void* handle);
// A handle that viewForHandle() turns back into this view while it lives.
void* handleForView(View& view);
// For hosts that size their window from ours (an LV2 host's ui:parent): a
// native window id as the parent of a window of ours of the given content
// size, at the parent's top-left corner. Unlike viewForHandle, the host's
// window is never resized, and the size hints of our window say that its
// size is fixed (minimum = maximum = base). The view is that window's
// content; its window's nativeId() is the id to hand back to the host. Null
// for anything that is no native window (always on the offscreen backend,
// and for the toolkit's own handles).
ViewPtr childViewForNativeParent(void* handle, Size size);

// The user-interface thread's pump, driven by the host's idle request:
// never blocks. Delivers the input that is waiting, then runs one display
// pass over every visible window that has marked views.
void pumpEvents();

// For hosts that run the pump when a descriptor becomes readable instead of
// (or besides) on a timer: the connection the pump reads, held open for as
// long as the answer lives, and its file descriptor in `descriptor`. Null
// and -1 when the backend reads none (offscreen, no display).
std::shared_ptr<void> holdEventSource(int* descriptor);

// Draws a view tree outside any window into a new ARGB image surface, at
// `scale` pixels per point (the caller destroys it). Used by tools and tests.
cairo_surface_t* renderView(View& root, double scale);

}  // namespace tk
