// Keyframed animation: controllers (sets of clips) loaded from
// assets/anims/NAME.json, and the Animator component that plays them.
//
// Controller file format:
//   {
//     "default": "idle",                  clip played from its start on enable
//     "clips": {
//       "idle": {"length": 0, "tracks": [...]},
//       "fire": {
//         "length": 0.08,                   seconds; default: the last key (or frames / fps)
//         "loop": false,                    default false: once, holding the last pose
//         "next": "idle",                   optional: clip started when a once clip ends
//         "tracks": [
//           {"path": "", "property": "color.a", "keys": [[0, 1], [0.08, 1]]},
//           {"path": "Flash", "property": "localPosition.x", "relative": true,
//            "keys": [[0, 0], [1, -2]]},
//           {"path": "", "property": "color", "keys": [[0, [1, 1, 1, 1]], [1, [1, 0, 0, 0.5]]]},
//           {"path": "", "property": "sprite", "fps": 12,
//            "frames": ["explosion_1", "explosion_2"]}
//         ]
//       }
//     },
//     "triggers": {"Fire": "fire"}         trigger name -> clip
//   }
// Tracks:
//   path        child of the animator's object ("Body/Flash"); "" the object itself
//   property    localPosition.x|y|z, localScale.x|y|z, localScale (x and y together),
//               rotation.z (local z angle, degrees), color (4 values), color.r|g|b|a,
//               sprite (a frame sequence; the last three on the target's SpriteRenderer),
//               anchoredPosition.x|y (an interface widget's RectTransform, reference pixels)
//   keys        [time, value] pairs in ascending time, linearly interpolated; the
//               first value holds before the first key, the last after the last one
//   relative    values are offsets from the target's value when the animator first
//               touched it (so a scrolling layer may sit anywhere)
//   frames/fps  sprite names (assets/sprites) shown one after another at fps frames per second
//
// The animator evaluates in its Update with the game's frame time x speed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"

template <class T>
class Fields;

// A set of clips, their default and triggers: an asset handle shared by copies.
class AnimatorController {
public:
    struct Data;  // the parsed clips
    AnimatorController() = default;
    // "muzzle_flash" names assets/anims/muzzle_flash.json (a ".json" suffix is accepted);
    // loaded once and cached. Empty handle and an error line when missing or malformed.
    [[nodiscard]] static AnimatorController Load(const std::string& name);
    // Parses a controller from JSON text; `name` becomes its Path(). Empty handle and
    // `error` (also logged) on bad data. Not cached.
    [[nodiscard]] static AnimatorController FromText(const std::string& name,
                                                     const std::string& json,
                                                     std::string* error = nullptr);
    [[nodiscard]] const std::string& Path() const;
    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const AnimatorController& o) const { return data_ == o.data_; }

    [[nodiscard]] const std::string& DefaultClip() const;
    [[nodiscard]] bool HasClip(const std::string& clip) const;
    // Length of a clip in seconds; 0 when there is no such clip.
    [[nodiscard]] float ClipLength(const std::string& clip) const;
    // The clip a trigger starts; empty when the trigger is unknown.
    [[nodiscard]] std::string TriggerClip(const std::string& trigger) const;
    [[nodiscard]] const std::shared_ptr<const Data>& GetData() const { return data_; }

private:
    explicit AnimatorController(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    std::shared_ptr<const Data> data_;
};

// Plays the clips of its controller on its object and its children.
// Enabling it (or activating its object) plays the default clip from its
// start; a disabled animator does not advance and keeps its pose, unless
// restoreOnDisable is set: then every number its clips animated (positions,
// scales, rotations, colours) returns to the value it had before the animator
// first animated it, so that a looping highlight that is switched off leaves
// its widget as it was laid out.
class Animator : public Component {
public:
    AnimatorController controller;
    float speed = 1;  // playback speed; 0 freezes, 0.5 half speed
    bool restoreOnDisable = false;

    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }

    // Starts the clip bound to `trigger` from its start (a warning, once per
    // name, when the controller has no such trigger). Ignored while disabled.
    void SetTrigger(const std::string& trigger);
    // Starts `clip` from its start (an error line when there is no such clip).
    void Play(const std::string& clip);
    // Swaps the set of clips and plays the new default from its start.
    void SetController(const AnimatorController& c);

    [[nodiscard]] const std::string& CurrentClip() const { return clip_; }
    // Seconds into the current clip (within its length).
    [[nodiscard]] float ClipTime() const { return time_; }
    // False once a once clip without a "next" has reached its end, or with no clip.
    [[nodiscard]] bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(Fields<Animator>& f);

    struct Binding;
    struct Rest;
    struct Authored;
    Animator();
    ~Animator() override;

private:
    void StartClip(const std::string& clip);
    void Apply();
    Binding* Bind(std::size_t track);
    std::shared_ptr<const AnimatorController::Data> playing_;
    std::string clip_;
    int clipIndex_ = -1;
    float time_ = 0;
    bool finished_ = false;
    std::vector<std::unique_ptr<Binding>> bindings_;  // one per track of the current clip
    std::vector<std::unique_ptr<Rest>> rests_;        // rest values for relative tracks
    std::vector<std::unique_ptr<Authored>> authored_;  // values before the first write (restoreOnDisable)
    std::vector<std::string> warnedTriggers_;
};
