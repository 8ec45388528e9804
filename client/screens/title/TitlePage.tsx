import './TitlePage.css';

import { useEffect, useMemo, useState } from 'react';

import { config } from '../../core/config/config';
import { useReconnectRound } from '../../core/connection/useConnection';
import { openExternal } from '../../core/host/opener';
import { readTitleRecord } from '../../core/records/titleRecord';
import { selectCurrentAnime, selectInternetInfo, selectPageProps } from '../../core/state/selectors';
import { useAppDispatch, useAppSelector } from '../../core/state/store';
import { cleanDescription } from '../../core/text/cleanDescription';
import { Picture } from '../../core/ui/Picture';
import { Spinner } from '../../core/ui/Spinner';
import { imageAverageColour } from './averageColour';
import { darkenColour } from './darkenColour';
import { EpisodeList } from './EpisodeList';
import { loadTitle } from './loadTitle';
import { PosterFullView } from './PosterFullView';
import { proxiedPoster } from './proxiedPoster';
import { isRestrictedCountry } from './restrictedCountries';
import { TitleTags } from './TitleTags';
import { useEpisodes } from './useEpisodes';
import { WatchButton } from './WatchButton';

// Shown until the poster's own colour is known, and when the poster cannot be loaded.
const UNKNOWN_COLOUR = '#000';

// One title over a background tinted with its poster's colour: poster, tags, name, synopsis, the
// watch and site buttons (or the notice where the title is not offered), and its episodes. The
// title and its episodes are asked for again when the connection returns.
export function TitlePage() {
  const dispatch = useAppDispatch();
  const pageId = useAppSelector(selectPageProps)?.id;
  const current = useAppSelector(selectCurrentAnime);
  const country = useAppSelector(selectInternetInfo)?.country;
  const title = useMemo(() => (current ? readTitleRecord(current) : undefined), [current]);
  const reconnectRound = useReconnectRound();
  const { episodes, busy } = useEpisodes(current, reconnectRound);
  const poster = title?.poster ? proxiedPoster(title.poster) : '';
  // The average colour of the poster once it has loaded, for the poster it was taken from.
  const [tint, setTint] = useState<{ poster: string; colour: string }>();
  const colour = tint?.poster === poster ? tint.colour : UNKNOWN_COLOUR;
  const [fullView, setFullView] = useState(false);

  useEffect(() => {
    if (pageId !== undefined && pageId !== null) void dispatch(loadTitle(Number(pageId), reconnectRound > 0));
  }, [dispatch, pageId, reconnectRound]);

  if (!title) {
    return (
      <div className="immersive-list-anime-page waiting">
        <Spinner size={77} color="#aaa" />
      </div>
    );
  }

  const restricted = title.banned && isRestrictedCountry(typeof country === 'string' ? country : '');
  const openOnSite = () =>
    openExternal(`${config.mirrorSiteHost}/anime/${title.id}`).catch((error: unknown) =>
      console.error('Не удалось открыть страницу аниме:', error),
    );
  const toggleFullView = () => setFullView((shown) => !shown);

  return (
    <div className="immersive-list-anime-page" data-title-id={title.id}>
      <div
        className="immersive-list-bg"
        style={{ background: `linear-gradient(180deg, ${darkenColour(colour, 30)} 36%, #171717)` }}
      />
      <div
        className="immersive-list-anime-page-title-content"
        style={{ background: `linear-gradient(180deg, ${darkenColour(colour, 30)}, ${darkenColour(colour, 33)})` }}
      >
        <div className="immersive-list-anime-page-column">
          <Picture
            className="immersive-list-anime-poster"
            crossOrigin="anonymous"
            src={poster}
            draggable={false}
            onClick={toggleFullView}
            onPictureLoad={(image) => setTint({ poster, colour: imageAverageColour(image) })}
          />
        </div>
        <div className="immersive-list-anime-page-column immersive-list-anime-page-info">
          <TitleTags title={title} />
          <h1 className="immersive-list-anime-name" title={title.titles.russian}>
            {title.titles.russian}
          </h1>
          <p className="immersive-list-anime-description">{cleanDescription(title.description) || 'Нет описания'}</p>
          <div className="immersive-list-anime-buttons">
            {restricted ? (
              <div className="immersive-list-anime-restricted">
                Данное аниме недоступно для просмотра в России и странах СНГ
              </div>
            ) : (
              <>
                <WatchButton key={title.id} titleId={title.id} />
                <button type="button" className="immersive-list-site-button" onClick={openOnSite}>
                  Открыть на сайте
                </button>
              </>
            )}
          </div>
        </div>
      </div>
      <EpisodeList titleId={title.id} episodes={episodes} busy={busy} />
      <PosterFullView poster={poster} shown={fullView} onToggle={toggleFullView} />
    </div>
  );
}
