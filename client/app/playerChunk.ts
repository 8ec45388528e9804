// What the rest of the client takes from the player's chunk (see playerCode.ts).
export { engineSupported } from '../player/playback/engineSupport';
export { PlayerScreen } from '../player/screen/PlayerScreen';
export { SourcePlayerPage } from '../player/sourceFrame/SourcePlayerPage';
