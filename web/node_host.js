// Run under Node (the replay tool, the tests), the browser build's programs find no browser
// around them, and SDL's browser code asks for one: it gets a window whose events never come and
// a navigator with no gamepads.
if (typeof globalThis.window === 'undefined') {
  globalThis.window = { addEventListener: function () {}, removeEventListener: function () {} };
}
if (typeof globalThis.navigator === 'undefined') {
  globalThis.navigator = { userAgent: 'Node.js', getGamepads: function () { return []; } };
}
