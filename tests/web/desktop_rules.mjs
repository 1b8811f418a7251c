// What a desktop browser does that headless Chromium does not, put back for
// whatever drives the page (its test, bench/page_cpu.mjs).

// Headless Chromium lets any page sound at once. A desktop browser's rule is
// put back: the page's audio stays suspended until the page has had a key or
// a touch, as SDL's audio expects it.
export function audioWaitsForAKey(context) {
  return context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...options) {
        super(...options);
        super.suspend();
      }
      resume() {
        if (navigator.userActivation.hasBeenActive) return super.resume();
        return Promise.reject(new DOMException('no key or touch yet', 'NotAllowedError'));
      }
    };
  });
}
