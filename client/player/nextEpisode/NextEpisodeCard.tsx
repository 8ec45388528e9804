import './nextEpisode.css';

import { useEffect, useRef, useState } from 'react';

import { numberOf } from '../../core/records/emptyValues';
import type { EpisodeRecord } from '../../core/records/episodeRecord';
import { COUNTDOWN_SECONDS, secondsLeft } from './countdown';

interface NextEpisodeCardProps {
  next: EpisodeRecord;
  play: () => void;
  cancel: () => void;
}

// Over an ended episode: counts down to the next one and plays it, unless the viewer cancels
// (the ended episode stays) or asks for it at once.
export function NextEpisodeCard({ next, play, cancel }: NextEpisodeCardProps) {
  const [left, setLeft] = useState(COUNTDOWN_SECONDS);
  const playNow = useRef(play);
  playNow.current = play;

  useEffect(() => {
    const start = performance.now();
    const tick = setInterval(() => {
      const now = secondsLeft(performance.now() - start);
      setLeft(now);
      if (now === 0) {
        clearInterval(tick);
        playNow.current();
      }
    }, 200);
    return () => clearInterval(tick);
  }, []);

  return (
    <section className="next_episode_card" aria-label="Следующая серия">
      <p className="next_episode_title">Следующая серия через {left}</p>
      <p className="next_episode_number">{numberOf(next.number)} серия</p>
      <span className="visually-hidden" role="status">
        Серия закончилась, следующая начнётся сама
      </span>
      <div className="next_episode_buttons">
        <button type="button" className="next_episode_cancel" onClick={cancel}>
          Отмена
        </button>
        <button type="button" className="next_episode_watch" onClick={play}>
          Смотреть
        </button>
      </div>
    </section>
  );
}
