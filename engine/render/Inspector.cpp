/*
 * Draws a debugging window over the game with Dear ImGui and applies the user's edits to the live
 * objects. HandleEvent feeds ImGui its input and decides whether the game sees an event; Draw
 * records frame times, then builds and renders the interface anew. A click in DrawTree sets
 * selected_, which DrawSelection shows and DrawComponents opens up: a field is written to JSON,
 * made a widget by EditField, and read back through LiveContext if it changed. An ImGui frame
 * begins and ends within one Draw call.
 */
#include "engine/render/Inspector.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldError.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Registry.h"
#include "engine/platform/Window.h"
#include "engine/render/GlShaders.h"
#include "engine/render/OpenGl.h"

namespace engine {

namespace {

// At 60 frames a second, 240 frames are the last four seconds.
constexpr std::size_t kHistory = 240;  // frames in the time graphs
constexpr std::size_t kLogLines = 300;

// References typed into a field resolve against the running scenes.
class LiveContext : public LoadContext {
public:
    Object* ResolveObject(const std::string& path) override { return Engine::Get().Find(path); }
    Object* ResolveTemplate(const std::string& nameAndPath) override {
        // Without a slash find gives npos and substr takes the whole text, so name is as long as
        // the input and the template's root is the answer.
        const std::string name = nameAndPath.substr(0, nameAndPath.find('/'));
        Object* root = Engine::Get().activeScene().FindTemplate(name);
        if (!root || name.size() == nameAndPath.size()) {
            return root;
        }
        // Walks one path part at a time. For "Car/Body/Wheel" start is 4 and end 8, giving "Body";
        // then start is 9 and end is npos, giving "Wheel" and leaving the loop. A child that is
        // not found makes o null, which ends the walk and is returned.
        Object* o = root;
        std::size_t start = name.size() + 1;
        while (o && start <= nameAndPath.size()) {
            const std::size_t end = nameAndPath.find('/', start);
            o = o->FindChild(nameAndPath.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return o;
    }
};

void Push(std::deque<float>& history, float value) {
    history.push_back(value);
    while (history.size() > kHistory) {
        history.pop_front();
    }
}

// One schema field as a widget; returns the new value when the user changed it.
bool EditField(const FieldInfo& field, const nlohmann::json& value, nlohmann::json& changed) {
    // A widget is chosen by the schema type and the JSON value together. A value that does not fit
    // its type, such as a null in a "float" field, falls through to the text box at the end
    // instead of making get throw.
    const char* label = field.name.c_str();
    if (field.type == "bool" && value.is_boolean()) {
        bool v = value.get<bool>();
        if (ImGui::Checkbox(label, &v)) {
            changed = v;
            return true;
        }
        return false;
    }
    if ((field.type == "int" || field.type == "enum") && value.is_number_integer()) {
        int v = value.get<int>();
        if (ImGui::InputInt(label, &v)) {
            changed = v;
            return true;
        }
        return false;
    }
    // is_number takes whole numbers too, so a float field stored as 3 still gets a slider.
    if (field.type == "float" && value.is_number()) {
        float v = value.get<float>();
        if (ImGui::DragFloat(label, &v, 0.01f)) {
            changed = v;
            return true;
        }
        return false;
    }
    // The number of components, with 0 for a type that is not a vector.
    const int n = field.type == "vec2"    ? 2
                  : field.type == "vec3"  ? 3
                  : field.type == "color" ? 4
                                          : 0;
    if (n > 0 && value.is_array() && value.size() == static_cast<std::size_t>(n)) {
        float v[4] = {};
        for (int i = 0; i < n; ++i) {
            v[i] = value[static_cast<std::size_t>(i)].is_number()
                       ? value[static_cast<std::size_t>(i)].get<float>()
                       : 0.0f;
        }
        bool edited = false;
        if (n == 4) {
            edited = ImGui::ColorEdit4(label, v);
        } else if (n == 3) {
            edited = ImGui::DragFloat3(label, v, 0.01f);
        } else {
            edited = ImGui::DragFloat2(label, v, 0.01f);
        }
        if (edited) {
            // The whole array is rebuilt even if one component moved, so the codec gets a complete
            // value.
            changed = nlohmann::json::array();
            for (int i = 0; i < n; ++i) {
                changed.push_back(v[i]);
            }
        }
        return edited;
    }
    // Anything else (text, references, assets, lists, events) as its scene-file JSON, applied
    // on Enter.
    const std::string text =
        field.type == "string" && value.is_string() ? value.get<std::string>() : value.dump();
    // The buffer is refilled from the field every frame. Typing survives that because ImGui keeps
    // its own copy of the text while the box is being edited, and hands it over on Enter.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    if (ImGui::InputText(label, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // A string is taken as typed, without quotes, to match how it was shown above; other types
        // must be valid JSON.
        if (field.type == "string") {
            changed = std::string(buffer);
        } else {
            // With exceptions turned off, parse returns a discarded value for bad input. It
            // becomes a FieldError here, which DrawComponents catches and reports beside the
            // field's name.
            changed = nlohmann::json::parse(buffer, nullptr, false);
            if (changed.is_discarded()) {
                throw FieldError("not JSON");
            }
        }
        return true;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", field.type.c_str());
    }
    return false;
}

}  // namespace

Inspector::Inspector(Window& window) : window_(&window) {
    IMGUI_CHECKVERSION();
    // The context has to exist before GetIO and before either backend starts, as they all work on
    // the current context.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the player's working folder
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()),
                                 window.glContext());
    // ImGui's own shaders get the same version line as the engine's, so they suit desktop GL and
    // WebGL 2 alike.
    ImGui_ImplOpenGL3_Init(shaders::kVersion);
}

Inspector::~Inspector() {
    // The reverse of the constructor's order: the backends still need the context while they shut
    // down.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool Inspector::HandleEvent(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // Holding F1 sends repeated key-downs; they are swallowed without toggling, or the window
        // would flicker.
        if (!e.key.repeat) {
            visible_ = !visible_;
        }
        return true;
    }
    // Passed on even while the inspector is hidden, so ImGui's idea of the pointer and held keys
    // is current when it is shown again.
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!visible_) {
        return false;
    }
    // ImGui works out these flags when a frame begins, so they reflect the last one drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void Inspector::Draw(double frameSeconds, const std::string& notice) {
    // Recorded before the early return below, so the graph and averages already have their history
    // when the inspector is opened.
    Push(frameMs_, static_cast<float>(frameSeconds * 1000));
    if (Engine::Exists()) {
        costs_.push_back(Engine::Get().lastFrameCosts());
        // With one push per call, one pop is enough to keep this history no longer than frameMs_,
        // which Push caps at kHistory.
        if (costs_.size() > frameMs_.size()) {
            costs_.pop_front();
        }
    }
    // Leaves before NewFrame, as a frame once begun would have to be finished. A notice alone is
    // enough to go on.
    if ((!visible_ && notice.empty()) || !Engine::Exists()) {
        return;
    }
    // Both backends go before ImGui::NewFrame, which uses the display size, time and input they
    // supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (!notice.empty()) {
        DrawNotice(notice);
    }
    if (visible_) {
        DrawInspector();
    }
    ImGui::Render();
    const glm::ivec2 size = window_->DrawableSize();
    // ImGui draws into whatever framebuffer is bound, so the window's own is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// A banner at the top centre, over the game and clear of its controls, until the cause is gone.
void Inspector::DrawNotice(const std::string& notice) {
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot of (0.5, 0) puts the banner's top centre at this point, so it stays centred at any
    // text width.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, 12), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.55f, 0.05f, 0.05f, 1));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("##notice", nullptr, flags)) {
        ImGui::SetWindowFontScale(2.0f);
        ImGui::TextUnformatted(notice.c_str());
    }
    // End must follow Begin whatever Begin returned, so it stands outside the test; the same holds
    // in DrawInspector.
    ImGui::End();
    ImGui::PopStyleColor();
}

void Inspector::DrawInspector() {
    // Only a starting place: the user may move and resize the window. With no ini file, the next
    // run starts here again.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 640), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector (F1)")) {
        DrawTimes();
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("tree", ImVec2(0, 200), true);
            Engine& engine = Engine::Get();
            for (Scene* scene : {&engine.activeScene(), &engine.keptScene()}) {
                // The scene's address goes into the ids, so two scenes of the same name do not
                // share one open state.
                ImGui::PushID(scene);
                if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    for (const auto& root : scene->roots()) {
                        DrawTree(*root);
                    }
                    ImGui::TreePop();
                }
                ImGui::PopID();
            }
            ImGui::EndChild();
        }
        DrawSelection();
        DrawLog();
    }
    ImGui::End();
}

void Inspector::DrawTimes() {
    Time& time = Engine::Get().time();
    const auto average = [](const std::deque<float>& values) {
        float sum = 0;
        for (float v : values) {
            sum += v;
        }
        return values.empty() ? 0.0f : sum / static_cast<float>(values.size());
    };
    const float frame = average(frameMs_);
    // The rate comes from the mean frame time, so 20 ms shows as 50 fps. An empty or all-zero
    // history shows 0 instead of dividing by zero.
    ImGui::Text("frame %.2f ms (%.0f fps)", frame, frame > 0 ? 1000.0f / frame : 0.0f);
    FrameCosts sum;
    for (const FrameCosts& c : costs_) {
        sum += c;
    }
    // Divides by the frames the costs themselves count, or by 1 when there are none. The sums are
    // in seconds, hence the 1000.
    const double n = sum.frames > 0 ? sum.frames : 1;
    ImGui::Text("logic %.2f   physics %.2f   render submission %.2f   GPU wait %.2f ms",
                sum.logic * 1000 / n, sum.physics * 1000 / n, sum.render * 1000 / n,
                sum.gpuWait * 1000 / n);
    // PlotLines reads one contiguous array, which a deque is not.
    const std::vector<float> frames(frameMs_.begin(), frameMs_.end());
    ImGui::PlotLines("##frames", frames.data(), static_cast<int>(frames.size()), 0, "frame ms",
                     0.0f, 50.0f, ImVec2(-1, 50));
    ImGui::SliderFloat("time scale", &time.timeScale, 0.0f, 4.0f);
    ImGui::SameLine();
    if (ImGui::SmallButton(time.timeScale == 0 ? "run" : "pause")) {
        // Run goes back to 1, not to the scale before the pause: 2.5, paused and run again,
        // becomes 1.
        time.timeScale = time.timeScale == 0 ? 1.0f : 0.0f;
    }
    ImGui::Text("game time %.2f s   frame %llu", time.time,
                static_cast<unsigned long long>(time.frameCount));
}

void Inspector::DrawTree(Object& object) {
    if (object.IsDestroyed()) {
        return;
    }
    // Only the arrow opens a node, so picking a row by its name leaves the tree's shape alone.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.children().empty()) {
        flags |= ImGuiTreeNodeFlags_Leaf;
    }
    if (selected_.Get() == &object) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    if (!object.activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    }
    // The object's address is the id, so siblings with equal names stay apart.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.name().c_str());
    if (!object.activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    // Asks about the last item submitted, so no other widget may come between this and TreeNodeEx.
    if (ImGui::IsItemClicked()) {
        selected_.Reset(&object);
        // The message belonged to an edit on the earlier selection.
        fieldError_.clear();
    }
    if (open) {
        // A copy: hooks run from the tree's checkboxes may add or remove children.
        std::vector<Object*> children;
        for (const auto& child : object.children()) {
            children.push_back(child.get());
        }
        for (Object* child : children) {
            DrawTree(*child);
        }
        ImGui::TreePop();
    }
}

void Inspector::DrawSelection() {
    Object* o = selected_.Get();
    if (!o || !ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) {
        return;
    }
    ImGui::Text("%s   tag \"%s\"", o->Path().c_str(), o->tag().c_str());
    bool active = o->activeSelf();
    if (ImGui::Checkbox("active", &active)) {
        o->SetActive(active);
    }
    // Each value is copied, edited, and put back through its setter only when the widget reports a
    // change, so merely showing an object writes nothing to it.
    Transform& t = o->transform();
    glm::vec3 position = t.localPosition();
    if (ImGui::DragFloat3("position", &position.x, 0.05f)) {
        t.SetLocalPosition(position);
    }
    glm::vec3 euler = t.localEulerAngles();
    if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) {
        t.SetLocalEulerAngles(euler);
    }
    glm::vec3 scale = t.localScale();
    if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) {
        t.SetLocalScale(scale);
    }
    if (!fieldError_.empty()) {
        ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", fieldError_.c_str());
    }
    DrawComponents(*o);
}

void Inspector::DrawComponents(Object& object) {
    // The loop runs over a copy of the list, so a component added while an edit is applied does
    // not disturb it and appears in the next frame.
    std::vector<Component*> components;
    for (const auto& c : object.components()) {
        components.push_back(c.get());
    }
    LiveContext context;
    for (Component* c : components) {
        ImGui::PushID(c);
        const TypeInfo* info = Registry::Get().Find(*c);
        const std::string title = c->TypeName();
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->enabled();
            if (ImGui::Checkbox("enabled", &enabled)) {
                c->SetEnabled(enabled);
            }
            if (info) {
                for (const FieldInfo& field : info->fields) {
                    // Caught field by field, so one bad edit neither stops the remaining fields
                    // nor skips the PopID below. DrawSelection prints fieldError_ before it calls
                    // DrawComponents, so the message shows from the next frame on.
                    try {
                        nlohmann::json changed;
                        if (EditField(field, field.write(*c), changed)) {
                            field.read(*c, changed, context);
                            fieldError_.clear();
                        }
                    } catch (const std::exception& e) {
                        fieldError_ = fmt::format("{}.{}: {}", title, field.name, e.what());
                    }
                }
            } else {
                ImGui::TextDisabled("no schema");
            }
        }
        ImGui::PopID();
    }
}

void Inspector::DrawLog() {
    if (!ImGui::CollapsingHeader("Log")) {
        return;
    }
    ImGui::BeginChild("log", ImVec2(0, 180), true, ImGuiWindowFlags_HorizontalScrollbar);
    const std::vector<LogLine>& lines = Log::Captured();
    // Shows the newest kLogLines: of 1000 lines, 700 to 999. The test keeps the unsigned
    // subtraction from wrapping round when there are fewer.
    const std::size_t first = lines.size() > kLogLines ? lines.size() - kLogLines : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const LogLine& line = lines[i];
        const ImVec4 color = line.level == LogLevel::Error     ? ImVec4(1, 0.4f, 0.4f, 1)
                             : line.level == LogLevel::Warning ? ImVec4(1, 0.85f, 0.3f, 1)
                                                               : ImVec4(0.85f, 0.85f, 0.85f, 1);
        // Passed through "%s", so a percent sign in a message is not read as a format.
        ImGui::TextColored(color, "%s", line.text.c_str());
    }
    // Follows new lines only while the view is at the bottom; once scrolled up, it stays where the
    // user left it.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
        ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
}

}  // namespace engine
