/*
 * Polls the axes and keys each frame and passes them on to the bound controller. Without a
 * controller these calls do nothing, and Attack returns false.
 */
#include "platform/animal/animal_input.h"

#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"

namespace engine {

void AnimalInput::Awake() {
    if (!animal) animal = GetComponent<AnimalController>();
}

void AnimalInput::SetSprint(bool held) {
    if (AnimalController* a = animal.get()) a->SetSprint(held);
}

void AnimalInput::Jump() {
    if (AnimalController* a = animal.get()) a->SetInputJump(true);
}

bool AnimalInput::Attack() {
    AnimalController* a = animal.get();
    return a && a->Mode_TryActivate(ModeId::Attack1);
}

void AnimalInput::Update() {
    AnimalController* a = animal.get();
    if (!a) return;
    a->SetInputAxis(
        Vector3(Input::GetAxis(kHorizontal), Input::GetAxis(kUpDown), Input::GetAxis(kVertical)));
    // Sprint is sent only when the key changes, so a sprint set by an on-screen control lasts
    // through frames in which the key is untouched.
    if (Input::GetKeyDown(sprintKey)) SetSprint(true);
    if (Input::GetKeyUp(sprintKey)) SetSprint(false);
    if (Input::GetKeyDown(jumpKey)) Jump();
    if (Input::GetKeyDown(attackKey)) Attack();
}

}  // namespace engine
