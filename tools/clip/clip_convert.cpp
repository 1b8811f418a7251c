#include "tools/clip/clip_convert.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clip {
namespace {

// ---- reading through libsndfile from memory ----

struct Memory {
  // Borrowed, not owned: the bytes must outlive the SNDFILE that reads them.
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t Length(void* user) {
  return static_cast<Memory*>(user)->size;
}

// Any whence other than SEEK_CUR or SEEK_END counts from the start. A target equal to size is
// allowed, as it is the end of the data; one outside 0..size returns -1 and leaves the position as
// it was.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  sf_count_t to = base + offset;
  if (to < 0 || to > m->size) return -1;
  return m->pos = to;
}

// A short count near the end, then 0, is how libsndfile learns that the data is over. The clamp
// also turns a negative count into 0, so memcpy never gets a huge size.
sf_count_t Read(void* buffer, sf_count_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(buffer, m->data + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}

// Present only to fill its slot in SF_VIRTUAL_IO; the file is opened with SFM_READ.
sf_count_t Write(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t Tell(void* user) {
  return static_cast<Memory*>(user)->pos;
}

// Frames read and resampled at a time: what the conversion holds besides
// the clip itself.
constexpr sf_count_t kBlockFrames = 4096;

struct Resampler {
  SRC_STATE* state = nullptr;
  double ratio = 1;
  std::vector<float> out;
  ~Resampler() {
    if (state) src_delete(state);
  }
};

// Feeds frames of one channel (none, with end set, to drain it) and appends
// what comes out at the clip's rate to clip.
bool ResampleBlock(Resampler& r, const float* in, long frames, bool end, std::vector<float>& clip,
                   std::string& error) {
  SRC_DATA data{};
  data.data_in = in;
  data.input_frames = frames;
  data.src_ratio = r.ratio;
  data.end_of_input = end ? 1 : 0;
  for (;;) {
    data.data_out = r.out.data();
    data.output_frames = static_cast<long>(r.out.size());
    if (int rc = src_process(r.state, &data); rc != 0) {
      error = std::string("resampling failed (") + src_strerror(rc) + ")";
      return false;
    }
    clip.insert(clip.end(), r.out.begin(), r.out.begin() + data.output_frames_gen);
    data.data_in += data.input_frames_used;
    data.input_frames -= data.input_frames_used;
    if (data.input_frames == 0 && (!end || data.output_frames_gen == 0)) return true;
  }
}

// The recording as one channel of floats at the clip's rate (the channels
// averaged), resampled a block at a time as it is decoded: what is held
// grows with the clip, never with the recording. A recording whose header
// gives it more than kMaxSeconds is refused before any of it is decoded; one
// whose format does not say is stopped once it has gone past them.
bool ReadAtClipRate(SNDFILE* file, const SF_INFO& info, std::vector<float>& clip,
                    ConvertCounts& counts, std::string& error) {
  if (info.channels < 1 || info.channels > 256 || info.samplerate < 1000 ||
      info.samplerate > 768000) {
    error = "its sound has no usable rate or channels";
    return false;
  }
  constexpr const char* kTooLong = "longer than ten minutes: too long for a clip";
  const auto max_frames = static_cast<sf_count_t>(kMaxSeconds * info.samplerate);
  // libsndfile gives SF_COUNT_MAX where the format does not say.
  if (info.frames > max_frames && info.frames != SF_COUNT_MAX) {
    error = kTooLong;
    return false;
  }
  Resampler r;
  int rc = 0;
  r.state = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &rc);
  if (!r.state) {
    error = std::string("resampling failed (") + src_strerror(rc) + ")";
    return false;
  }
  r.ratio = kClipRateHz / info.samplerate;
  r.out.resize(static_cast<size_t>(std::ceil(kBlockFrames * r.ratio)) + 16);
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<float> block(static_cast<size_t>(kBlockFrames) * channels);
  std::vector<float> mono(static_cast<size_t>(kBlockFrames));
  counts.block_samples = block.size() + mono.size() + r.out.size();
  clip.clear();
  for (;;) {
    const sf_count_t got = sf_readf_float(file, block.data(), kBlockFrames);
    if (got <= 0) break;
    counts.frames_read += got;
    if (counts.frames_read > max_frames) {
      error = kTooLong;
      return false;
    }
    for (sf_count_t f = 0; f < got; ++f) {
      float sum = 0;
      for (size_t c = 0; c < channels; ++c) sum += block[static_cast<size_t>(f) * channels + c];
      mono[static_cast<size_t>(f)] = std::isfinite(sum) ? sum / static_cast<float>(channels) : 0.0f;
    }
    if (!ResampleBlock(r, mono.data(), static_cast<long>(got), false, clip, error)) return false;
    counts.clip_samples = std::max(counts.clip_samples, clip.capacity());
  }
  if (!ResampleBlock(r, nullptr, 0, true, clip, error)) return false;
  counts.clip_samples = std::max(counts.clip_samples, clip.capacity());
  const int damage = sf_error(file);
  if (damage != SF_ERR_NO_ERROR && counts.frames_read == 0) {
    error = std::string("its sound cannot be decoded (") + sf_error_number(damage) + ")";
    return false;
  }
  return true;
}

// ---- trimming, levelling, resampling ----

// The sound between the first and the last stretch of 10 ms louder than a
// tenth of the loudest one (and than the noise of a quiet room), with 50 ms
// of breath kept on either side. Empty when nothing is louder.
void TrimSilence(std::vector<float>& samples, int rate_hz) {
  const size_t window = std::max<size_t>(1, static_cast<size_t>(rate_hz / 100));
  std::vector<float> peaks;
  for (size_t at = 0; at < samples.size(); at += window) {
    float peak = 0;
    for (size_t i = at; i < std::min(samples.size(), at + window); ++i)
      peak = std::max(peak, std::fabs(samples[i]));
    peaks.push_back(peak);
  }
  const float loudest = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
  // The fixed floor of 0.01 decides when the loudest peak is below 0.1; without it, the faint
  // noise of an empty recording would pass as sound.
  const float threshold = std::max(0.1f * loudest, 0.01f);
  auto first = std::find_if(peaks.begin(), peaks.end(), [&](float p) { return p > threshold; });
  if (first == peaks.end()) return samples.clear();
  // Cannot fail, since the forward search already found a loud stretch.
  auto last = std::find_if(peaks.rbegin(), peaks.rend(), [&](float p) { return p > threshold; });
  const size_t breath = static_cast<size_t>(rate_hz / 20);
  const size_t begin = static_cast<size_t>(first - peaks.begin()) * window;
  // One past the last loud window. With 100 windows of 441 samples and window 79 the last loud
  // one, the reverse distance is 20 and the end is 80 * 441 = 35280. The min matters when the last
  // window is a partial one.
  const size_t end = std::min(samples.size(),
                              (peaks.size() - static_cast<size_t>(last - peaks.rbegin())) * window);
  // Sizes are unsigned, so subtracting without this test would wrap round when sound starts within
  // the first 50 ms.
  const size_t from = begin > breath ? begin - breath : 0;
  const size_t to = std::min(samples.size(), end + breath);
  samples = std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from),
                               samples.begin() + static_cast<std::ptrdiff_t>(to));
}

// Every clip about as loud as the others: its average level brought to a
// quarter of full scale, its peaks never clipped; a few milliseconds of fade
// at each end, so the cut is not heard as a click.
std::vector<uint8_t> Level(const std::vector<float>& samples) {
  double energy = 0;
  float peak = 0;
  for (float s : samples) energy += double(s) * s, peak = std::max(peak, std::fabs(s));
  const double rms = std::sqrt(energy / std::max<size_t>(1, samples.size()));
  // The smaller gain wins. With an average of 0.05 and a peak of 0.5 the level asks for 5 but the
  // peak allows 1.9, so 1.9 is used. The 1e-9 floors avoid dividing by zero.
  const double gain = std::min(0.25 / std::max(rms, 1e-9), 0.95 / std::max<double>(peak, 1e-9));
  const size_t fade = static_cast<size_t>(kClipRateHz / 200);
  std::vector<uint8_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Distance to the nearer end: the gain rises from 0 over the first 54 samples, about 5 ms, and
    // falls the same way at the end.
    const size_t edge = std::min(i, samples.size() - 1 - i);
    const double shape = edge < fade ? double(edge) / fade : 1.0;
    const double v = std::clamp(samples[i] * gain * shape, -1.0, 1.0);
    // Silence is 128, and full scale spans 1 to 255.
    out[i] = static_cast<uint8_t>(std::lround(128 + v * 127));
  }
  return out;
}

// Low byte first: 0x012345 is written as 45 23 01.
void Put24(std::vector<uint8_t>& out, uint32_t n) {
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.push_back(static_cast<uint8_t>(n >> 16));
}

}  // namespace

std::vector<uint8_t> MakeVoc(const std::vector<uint8_t>& samples) {
  static constexpr char kSignature[] = "Creative Voice File\x1A";
  // The 20 bytes leave out the literal's closing NUL. With the three words below they make the
  // 26-byte header, which is the offset stored in the first word.
  std::vector<uint8_t> out(kSignature, kSignature + 20);
  // The check word comes to 0x1129 once cut to 16 bits.
  const uint16_t version = 0x010A, check = static_cast<uint16_t>(~version + 0x1234);
  for (uint16_t word : {uint16_t{26}, version, check}) {
    out.push_back(static_cast<uint8_t>(word));
    out.push_back(static_cast<uint8_t>(word >> 8));
  }
  // A block's length has 24 bits: longer sound goes on in continuation blocks.
  constexpr size_t kMaxBlock = 0xFFFFFF - 2;
  size_t at = 0;
  // A do-while, so that even empty samples give one sound block, of length 2.
  do {
    const size_t n = std::min(kMaxBlock, samples.size() - at);
    if (at == 0) {
      out.push_back(1);
      // The length counts the rate and packing bytes too, which is why kMaxBlock stays 2 below the
      // 24-bit limit.
      Put24(out, static_cast<uint32_t>(n + 2));
      out.push_back(kTimeConstant);
      out.push_back(0);  // 8-bit, unpacked
    } else {
      out.push_back(2);
      Put24(out, static_cast<uint32_t>(n));
    }
    out.insert(out.end(), samples.begin() + static_cast<std::ptrdiff_t>(at),
               samples.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < samples.size());
  out.push_back(0);  // terminator
  return out;
}

namespace {

// Trimmed and levelled into a clip, once read.
bool ConvertOpened(SNDFILE* file, const SF_INFO& info, std::vector<uint8_t>& voc,
                   std::string& error, ConvertCounts* counts) {
  std::vector<float> samples;
  ConvertCounts mine;
  const bool read = ReadAtClipRate(file, info, samples, counts ? *counts : mine, error);
  sf_close(file);
  if (!read) return false;
  TrimSilence(samples, static_cast<int>(std::lround(kClipRateHz)));
  if (samples.empty()) {
    error = "it holds only silence";
    return false;
  }
  voc = MakeVoc(Level(samples));
  return true;
}

bool Unreadable(std::string& error) {
  error = std::string("not a recording that can be read (") + sf_strerror(nullptr) + ")";
  return false;
}

}  // namespace

bool ConvertRecording(const uint8_t* recording, size_t size, std::vector<uint8_t>& voc,
                      std::string& error, ConvertCounts* counts) {
  SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
  Memory memory{recording, static_cast<sf_count_t>(size), 0};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) return Unreadable(error);
  return ConvertOpened(file, info, voc, error, counts);
}

bool ConvertRecordingFrom(int fd, std::vector<uint8_t>& voc, std::string& error,
                          ConvertCounts* counts) {
  SF_INFO info{};
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  if (!file) return Unreadable(error);
  return ConvertOpened(file, info, voc, error, counts);
}

}  // namespace clip
