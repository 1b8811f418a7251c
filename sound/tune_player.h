// The tune player: the title tune until a key is pressed.
#pragma once

// With SoundOn: plays TitleTune until a key is waiting and returns with that
// key still waiting. Otherwise returns at once.
void PlayTitleTune();
